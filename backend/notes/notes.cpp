/*
 * Turns request json into checked drafts, writes them to SQLite and reads them back newest first.
 * readNoteDraft, readNoteId and readImport do the checking and touch no database, so a malformed
 * request fails before a write begins. saveNote, deleteNote and importNotesOnce then do the
 * writing. The snapshot part reads the same table, either whole or one note at a time.
 */
#include "backend/notes/notes.h"

#include <vector>

#include "backend/shell/failures.h"
#include "backend/shell/request_fields.h"
#include "backend/store/damaged_rows.h"
#include "backend/text/string_ops.h"

namespace zivo::notes {
namespace {

// A missing key and a null both read as empty text; another type throws instead of being
// converted.
std::string textField(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) throw shell::InvalidRequest(std::string(key) + " is not text");
    return it->get<std::string>();
}

// Answers none when there is nothing to store (empty title, blank body).
std::optional<NoteDraft> draftFrom(const nlohmann::json& object) {
    if (!object.is_object()) throw shell::InvalidRequest("note is not an object");
    NoteDraft draft;
    draft.title = text::strip(textField(object, "title"));
    draft.body = textField(object, "body");
    // The body is stripped just for this test and is stored with its own blanks, while the title
    // is stored stripped. "  Shopping " becomes "Shopping", but " milk " stays " milk ".
    if (draft.title.empty() && text::strip(draft.body).empty()) return std::nullopt;
    if (draft.title.empty()) draft.title = kUntitledNote;
    return draft;
}

}  // namespace

void createNotesTables(store::Database& db) {
    // SQLite gives a new row an id one above the highest present, which is why ordering by id puts
    // the newest note first.
    db.execute(
        "CREATE TABLE IF NOT EXISTS notes ("
        "id INTEGER PRIMARY KEY, title TEXT NOT NULL, body TEXT NOT NULL)");
    // A key has no value beside it: the presence of its row is the whole information.
    db.execute("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY)");
}

std::vector<Note> notesNewestFirst(store::Database& db) {
    std::vector<Note> notes;
    // The bound `id <= ?1` lets a read start again below a given id, and the callback answers the
    // id of the row it has just taken. Both are needed to get past rows that cannot be read.
    store::readRowsNewestFirst(db, "notes", "SELECT id, title, body FROM notes WHERE id <= ?1 ORDER BY id DESC",
                               [&notes](store::Statement& row) {
                                   notes.push_back(Note{row.integer("id"), row.text("title"), row.text("body")});
                                   return notes.back().id;
                               });
    return notes;
}

namespace {

nlohmann::json noteEntry(const Note& note) {
    return {{"id", note.id}, {"title", note.title}, {"body", note.body}};
}

}  // namespace

// `all` and `one` both build their entries with noteEntry, so a note refreshed by itself has the
// same fields as in the full list. `one` answers none when the row is gone.
shell::Snapshot::ListPart notesSnapshot() {
    return {
        .table = "notes",
        .all =
            [](store::Database& db) {
                std::vector<std::pair<std::int64_t, nlohmann::json>> entries;
                for (const auto& note : notesNewestFirst(db)) entries.emplace_back(note.id, noteEntry(note));
                return entries;
            },
        .one = [](store::Database& db, std::int64_t id) -> std::optional<nlohmann::json> {
            auto row = db.prepare("SELECT id, title, body FROM notes WHERE id = ?1");
            row.bindAll(id);
            if (!row.step()) return std::nullopt;
            return noteEntry(Note{row.integer("id"), row.text("title"), row.text("body")});
        },
    };
}

std::int64_t insertNote(store::Database& db, const std::string& title, const std::string& body) {
    db.run("INSERT INTO notes (title, body) VALUES (?1, ?2)", title, body);
    return db.lastInsertId();
}

NoteDraft readNoteDraft(const nlohmann::json& request) {
    std::optional<std::int64_t> id;
    // A missing or null id means a new note. An id of the wrong type throws in readNoteId, so it
    // cannot slip through as a new note.
    if (!shell::isAbsent(request, "id")) id = readNoteId(request);
    auto draft = draftFrom(request);
    if (!draft) throw shell::Refusal::unacceptable("Write something first");
    draft->id = id;
    return *draft;
}

void saveNote(store::Database& db, const NoteDraft& note) {
    if (note.id) {
        db.run("UPDATE notes SET title = ?1, body = ?2 WHERE id = ?3", note.title, note.body, *note.id);
        // SQLite counts the rows an UPDATE matched, even when the values stay the same, so saving
        // an unchanged note is not mistaken for a missing one.
        if (db.changes() == 0) throw shell::Refusal::notFound();
    } else {
        insertNote(db, note.title, note.body);
    }
}

std::int64_t readNoteId(const nlohmann::json& request) {
    const auto id = shell::integerValue(shell::memberOrNull(request, "id"));
    if (!id) throw shell::InvalidRequest("note id is not a 64-bit integer");
    return *id;
}

void deleteNote(store::Database& db, std::int64_t id) {
    db.run("DELETE FROM notes WHERE id = ?1", id);
}

std::vector<NoteDraft> readImport(const nlohmann::json& request) {
    std::vector<NoteDraft> drafts;
    // A missing or null list is an empty import, not an error.
    if (auto it = request.find("notes"); it != request.end() && !it->is_null()) {
        if (!it->is_array()) throw shell::InvalidRequest("notes is not a list");
        for (const auto& item : *it) {
            // One malformed entry throws and discards the drafts gathered so far, while an entry
            // with nothing written is just passed over.
            if (auto draft = draftFrom(item)) drafts.push_back(std::move(*draft));
        }
    }
    return drafts;
}

bool importNotesOnce(store::Database& db, const std::vector<NoteDraft>& notes) {
    // The marker must be looked up and inserted in the same write as the notes, or two requests at
    // once could both import. An empty list sets the marker as well, so a later request that does
    // carry notes imports none of them.
    auto marker = db.prepare("SELECT 1 AS found FROM settings WHERE key = 'imported'");
    if (marker.step()) return false;
    for (const auto& note : notes) insertNote(db, note.title, note.body);
    db.run("INSERT INTO settings (key) VALUES ('imported')");
    return true;
}

}  // namespace zivo::notes
