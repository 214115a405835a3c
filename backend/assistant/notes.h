// Notes by voice: saving, listing, searching and reading aloud.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backend/assistant/result.h"
#include "backend/store/database.h"

namespace zivo::assistant {

Json saveNote(store::Database& db, std::string_view content);
Json listNotes(store::Database& db);
// A notes search request ("find notes about x"); none when the text is not one.
std::optional<Json> searchNotes(store::Database& db, std::string_view text, std::string_view lowerText);
// A request to read a note aloud; none when the text is not one.
std::optional<Json> readNote(store::Database& db, std::string_view text, std::string_view lowerText);

}  // namespace zivo::assistant
