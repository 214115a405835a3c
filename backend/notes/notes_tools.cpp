/*
 * Lets the model search, read, create and append notes. notes_search prints ids, and noteInput
 * turns such an id back into a stored note for reading and appending. A tool answers with plain
 * text, and wrong arguments end it with a ToolError whose sentence says what is wrong. Search and
 * read mark the call as having read private data.
 */
#include "backend/notes/notes_tools.h"

#include "backend/notes/notes.h"
#include "backend/shell/tool_arguments.h"
#include "backend/shell/tool_schema.h"
#include "backend/text/case_mapping.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::notes {
namespace {

using nlohmann::json;
using shell::argument;
using shell::textInput;
using shell::ToolCall;
using shell::ToolError;

constexpr std::size_t kLongestNoteText = 20000;
constexpr std::size_t kLongestBody = 100000;

// `note_input`: the stored note that `note_id` names.
Note noteInput(store::Database& db, const json& args) {
    const json& id = argument(args, "note_id");
    // The json type must be an integer: 4.0, true and "4" are turned away, not converted.
    if (!id.is_number_integer()) throw ToolError("note_id must be a number from notes_search.");
    auto row = db.prepare("SELECT id, title, body FROM notes WHERE id = ?1");
    row.bindAll(id.get<std::int64_t>());
    if (!row.step()) throw ToolError("No note has that id. Search again.");
    return {row.integer("id"), row.text("title"), row.text("body")};
}

std::string notesSearch(ToolCall& call) {
    // Set before the first read, so the mark also stands when the answer is only that no notes
    // match.
    call.readsPrivateData = true;
    const std::string query = text::lower(textInput(call.args, "query", 200, false));
    // The whole list is read although at most eight notes are shown, because the answer for no
    // match gives the total.
    const auto all = notesNewestFirst(call.db);
    std::vector<std::string> lines;
    for (const auto& note : all) {
        // Counts matches, not notes looked at. The list runs newest first, so the eight latest
        // matches are kept.
        if (lines.size() == 8) break;
        // Title and body are joined with a space, so a query can match across the two: "call sam"
        // finds the title "Call" with the body "Sam". An empty query skips the test and lists the
        // latest notes.
        if (!query.empty() && text::lower(note.title + " " + note.body).find(query) == std::string::npos) continue;
        lines.push_back("id " + std::to_string(note.id) + ": " + text::cut(note.title, 80) + " | " +
                        text::cut(note.body, 160));
    }
    if (lines.empty()) return "No notes match. The user has " + std::to_string(all.size()) + " notes.";
    return text::join(lines, "\n");
}

std::string notesRead(ToolCall& call) {
    call.readsPrivateData = true;
    // An unknown id throws here, so the text below is built from a stored note.
    const Note note = noteInput(call.db, call.args);
    return "Title: " + note.title + "\n" + (note.body.empty() ? "(no text)" : text::cut(note.body, 4000));
}

std::string notesCreate(ToolCall& call) {
    const std::string body = textInput(call.args, "text", kLongestNoteText);
    std::string title = textInput(call.args, "title", 80, false);
    // Without a line break find answers npos, and substr then takes the whole text. The line is
    // cut before it is stripped, so a blank left at the cut goes too. A blank first line leaves
    // the title empty, and the fixed title below takes over.
    if (title.empty()) title = text::strip(text::cut(body.substr(0, body.find('\n')), 80));
    if (title.empty()) title = "Voice note";
    insertNote(call.db, title, body);
    return "Saved a note titled \"" + title + "\".";
}

std::string notesAppend(ToolCall& call) {
    const Note note = noteInput(call.db, call.args);
    const std::string addition = textInput(call.args, "text", kLongestNoteText);
    // Stripping removes the line break that would otherwise lead when the old body is empty: ""
    // and "milk" give "milk", not a blank line first.
    const std::string body = text::strip(note.body + "\n" + addition);
    // The limit applies to the joined text and is checked before the UPDATE. A body of 99990
    // letters plus a line break and 20 more makes 100011, so it is refused and the note stays as
    // it was.
    if (text::length(body) > kLongestBody) throw ToolError("That note is too long to add more text.");
    call.db.run("UPDATE notes SET body = ?1 WHERE id = ?2", body, note.id);
    return "Added the text to \"" + note.title + "\".";
}

}  // namespace

void addNotesTools(shell::ServerTools& tools) {
    using shell::functionTool;
    // query is not nullable, so the latest notes are asked for with an empty string; title in
    // notes_create may be null because notesCreate can derive one.
    tools.add(functionTool("notes_search",
                           "Notes helper. Find notes whose title or text contains the query; an empty query lists the "
                           "latest notes. Returns ids, titles and previews.",
                           {{"query", shell::textSchema()}}),
              notesSearch);
    tools.add(functionTool("notes_read", "Notes helper. Read one note in full by its id from notes_search.",
                           {{"note_id", shell::integerSchema()}}),
              notesRead);
    tools.add(functionTool("notes_create",
                           "Notes helper. Save a new note. Use null for title to take the first line of the text.",
                           {{"text", shell::textSchema()}, {"title", shell::nullableTextSchema()}}),
              notesCreate);
    tools.add(functionTool("notes_append", "Notes helper. Add text to the end of an existing note.",
                           {{"note_id", shell::integerSchema()}, {"text", shell::textSchema()}}),
              notesAppend);
}

}  // namespace zivo::notes
