/*
 * Turns note requests into JSON records that carry a `reply`. Searching and reading first match
 * the text against a pattern and answer nothing when it does not fit, so the caller can try
 * something else. They then load the notes newest first, filter them through notesWhere into
 * pointers and word the reply from those. When no note is found and the text lacks the word
 * “note”, the record is marked `unknown`, since the request may have meant something else.
 */
#include "backend/assistant/notes.h"

#include <vector>

#include "backend/notes/notes.h"
#include "backend/text/case_mapping.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::assistant {
namespace {

using NoteRefs = std::vector<const notes::Note*>;

// The notes `keep` accepts, in the order of `notes`.
template <typename Keep>
NoteRefs notesWhere(const std::vector<notes::Note>& notes, Keep keep) {
    // The pointers lead into `notes`, so that list must outlive the result and must not grow or be
    // reordered meanwhile.
    NoteRefs kept;
    for (const auto& n : notes)
        if (keep(n)) kept.push_back(&n);
    return kept;
}

std::string joinedTitles(const NoteRefs& notes, std::size_t most) {
    std::string out;
    for (std::size_t i = 0; i < notes.size() && i < most; ++i) {
        if (i) out += ", ";
        out += text::cut(notes[i]->title, 60);
    }
    return out;
}

bool mentionsNote(std::string_view lowerText) {
    return lowerText.find("note") != std::string_view::npos;
}

}  // namespace

Json saveNote(store::Database& db, std::string_view content) {
    const std::string text(content);
    const auto lineEnd = text.find('\n');
    // Without a newline `lineEnd` is npos and substr takes the whole text.
    std::string title = text::cut(text.substr(0, lineEnd), 80);
    // Text that is empty or starts with a newline has an empty first line.
    if (title.empty()) title = "Voice note";
    // The body repeats the full text only when the title could not hold it: “buy milk” is stored
    // as a title alone, while two short lines or 90 characters also get a body.
    const std::string body = text::length(text) > 80 || lineEnd != std::string::npos ? text : std::string();
    notes::insertNote(db, title, body);
    return Json{{"reply", "I’ve saved your note."}, {"action", "created"}};
}

Json listNotes(store::Database& db) {
    const auto notes = notes::notesNewestFirst(db);
    Json r{{"action", "search"}, {"query", ""}};
    if (notes.empty()) {
        r["reply"] = "You don’t have any notes yet.";
        return r;
    }
    const NoteRefs newest = notesWhere(notes, [](const notes::Note&) { return true; });
    r["reply"] =
        "You have " + std::to_string(notes.size()) + " notes. The latest are: " + joinedTitles(newest, 5) + ".";
    return r;
}

std::optional<Json> searchNotes(store::Database& db, std::string_view text, std::string_view lowerText) {
    static const text::Regex p(
        R"(^(?:find|search\s+for|search|show)\s+(?:(?:my\s+)?notes?\s+)?(?:(?:about|for|containing)\s+)?(.+)$)",
        text::Regex::Phrase);
    auto m = p.fullMatch(text);
    if (!m) return std::nullopt;
    const std::string query = text::stripSpacesAnd(m->str(1), "?.");
    const auto notes = notes::notesNewestFirst(db);
    const NoteRefs found = notesWhere(
        notes, [&](const notes::Note& n) { return text::containsIgnoringCase(n.title + " " + n.body, query); });
    Json r{{"action", "search"}, {"query", query}};
    if (found.empty()) {
        r["reply"] = "No notes found for " + text::cut(query, 80) + ".";
        if (!mentionsNote(lowerText)) r["unknown"] = true;
    } else {
        r["reply"] = "Found " + std::to_string(found.size()) + " notes: " + joinedTitles(found, 4) + ".";
    }
    return r;
}

std::optional<Json> readNote(store::Database& db, std::string_view text, std::string_view lowerText) {
    static const text::Regex p(R"(^read\s+(?:out\s+)?(?:(?:my|the)\s+)?(?:notes?\s+)?(?:(?:about|called)\s+)?(.+)$)",
                               text::Regex::Phrase);
    auto m = p.fullMatch(text);
    if (!m) return std::nullopt;
    const std::string query = text::lower(text::stripSpacesAnd(m->str(1), "?.!"));
    const auto notes = notes::notesNewestFirst(db);
    NoteRefs found;
    // “read my latest note” leaves “latest note” once the pattern has dropped “read my”; this
    // takes the newest note instead of searching titles for those words.
    if (query == "latest note" || query == "last note" || query == "latest" || query == "last") {
        if (!notes.empty()) found.push_back(&notes.front());
    } else {
        found = notesWhere(notes, [&](const notes::Note& n) { return text::containsIgnoringCase(n.title, query); });
    }
    if (found.size() == 1) {
        const notes::Note& note = *found.front();
        // saveNote leaves the body empty for a short single line, so the title is then the whole
        // note.
        const std::string& content = note.body.empty() ? note.title : note.body;
        std::string said = "Here’s your note. " + text::cut(content, 500);
        if (text::length(content) > 480) said += "…";
        return Json{{"reply", said}, {"action", "read"}, {"note_id", note.id}};
    }
    if (found.empty() && !mentionsNote(lowerText)) return unknownReply("I couldn’t find that note.");
    return reply(found.empty() ? "I couldn’t find that note." : "Which note? Please say a more specific title.");
}

}  // namespace zivo::assistant
