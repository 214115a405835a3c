// Notes by voice: saving, listing, searching and reading aloud.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/database.h"
#include "result.h"

namespace zivo::assistant {

Json save_note(server::Database& db, std::string_view content);
Json list_notes(server::Database& db);
// A notes search request ("find notes about x"); none when the text is not one.
std::optional<Json> search_notes(server::Database& db, std::string_view text, std::string_view lower_text);
// A request to read a note aloud; none when the text is not one.
std::optional<Json> read_note(server::Database& db, std::string_view text, std::string_view lower_text);

}  // namespace zivo::assistant
