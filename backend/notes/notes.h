#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backend/shell/snapshot.h"
#include "backend/store/database.h"

namespace zivo::notes {

inline constexpr const char* kUntitledNote = "Untitled note";

// The `notes` table, and `settings`, whose marker rows record one-time steps
// such as the import.
void createNotesTables(store::Database& db);

// A stored note.
struct Note {
    std::int64_t id = 0;
    std::string title;
    std::string body;
};

// Every note, newest (highest id) first; notes on a damaged page are passed
// over (and logged), so the others still answer.
std::vector<Note> notesNewestFirst(store::Database& db);

// The notes' part of the app's snapshot: every note as {id, title, body},
// newest first, kept up to date note by note.
shell::Snapshot::ListPart notesSnapshot();

// Stores a new note as given and answers its id.
std::int64_t insertNote(store::Database& db, const std::string& title, const std::string& body);

// A note as the app sends it to /notes/save, already checked.
struct NoteDraft {
    std::optional<std::int64_t> id;  // none: a new note
    std::string title;               // trimmed; "Untitled note" when it was empty
    std::string body;                // as sent
};

// Reads a /notes/save request. Throws an unacceptable Refusal "Write something first"
// for an empty title with a blank body, InvalidRequest for fields of the wrong
// type.
NoteDraft readNoteDraft(const nlohmann::json& request);

// The writes below run inside one write (`store::Store::write`), which makes
// each a single step with nothing half done.

// Inserts the note or updates the note of its id. Updating a note that no
// longer exists throws a not-found Refusal, so a lost edit is never
// reported as saved.
void saveNote(store::Database& db, const NoteDraft& note);

// The `id` of a /notes/delete request; InvalidRequest unless an integer.
std::int64_t readNoteId(const nlohmann::json& request);
// Deletes that note; a missing note is no error.
void deleteNote(store::Database& db, std::int64_t id);

// The notes of a /bootstrap request ({title, body} each, checked like
// /notes/save; entries with nothing written are skipped). Throws
// InvalidRequest for a malformed list.
std::vector<NoteDraft> readImport(const nlohmann::json& request);
// Imports `notes` once per database, together with the marker `imported`.
// Answers whether it imported.
bool importNotesOnce(store::Database& db, const std::vector<NoteDraft>& notes);

}  // namespace zivo::notes
