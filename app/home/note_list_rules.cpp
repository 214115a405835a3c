/*
 * Reads the backend's JSON notes into display items, filters them by a search text and settles
 * small questions of what to show or save. Filtering works on the items already read and returns
 * copies, so the full list stays as it was.
 */
#include "app/home/note_list_rules.h"

namespace zivo::home {

std::vector<NoteItem> noteItems(const Json& notes) {
    std::vector<NoteItem> items;
    if (!notes.is_array()) return items;
    for (const Json& note : notes) {
        // Entries that are not objects are dropped, but an object with no usable field still
        // becomes an item, with no id and empty texts.
        if (!note.is_object()) continue;
        NoteItem item;
        if (const auto id = note.find("id"); id != note.end()) {
            // When no whole number can be read, the id stays absent instead of turning into 0.
            if (const auto whole = json::truncatedInteger(*id)) item.id = *whole;
        }
        if (const auto title = note.find("title"); title != note.end() && title->is_string())
            item.title = json::toQString(*title);
        if (const auto body = note.find("body"); body != note.end() && body->is_string())
            item.body = json::toQString(*body);
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<NoteItem> matchingNotes(const std::vector<NoteItem>& notes, const QString& query) {
    if (query.isEmpty()) return notes;
    const QString wanted = query.toLower();
    std::vector<NoteItem> found;
    for (const NoteItem& note : notes) {
        // The space keeps title and body apart: "ab" and "cd" do not match "bc", though a query of
        // "b c" matches across the two.
        if ((note.title + u' ' + note.body).toLower().contains(wanted)) found.push_back(note);
    }
    return found;
}

QString noteSubtitle(const NoteItem& note) {
    return note.body.isEmpty() ? QStringLiteral("Open note") : note.body;
}

bool hasWriting(const QString& title, const QString& body) {
    return !title.trimmed().isEmpty() || !body.trimmed().isEmpty();
}

}  // namespace zivo::home
