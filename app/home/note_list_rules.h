#pragma once

#include "app/base/json_value.h"

#include <QString>

#include <optional>
#include <vector>

namespace zivo::home {

// One note as the notes room shows it, read defensively from the backend's
// list: a missing or odd field reads as empty.
struct NoteItem {
    std::optional<long long> id;
    QString title;
    QString body;
};

std::vector<NoteItem> noteItems(const Json& notes);

// The notes whose title and body, lower-cased, hold the query lower-cased,
// in their order; all of them for an empty query.
std::vector<NoteItem> matchingNotes(const std::vector<NoteItem>& notes, const QString& query);

// A tile's second line.
QString noteSubtitle(const NoteItem& note);

// Something to save: the title or the body holds more than white space.
bool hasWriting(const QString& title, const QString& body);

}  // namespace zivo::home
