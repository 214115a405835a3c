#pragma once
// The phone page's three files, read from the program's folder at every
// request so an updated page needs no restart.

#include <filesystem>
#include <optional>
#include <string>

#include "backend/shell/reply.h"

namespace zivo::remote {

// "/" the document, "/app.js" its script, "/style.css" its style sheet; none
// for any other target. A file that cannot be read answers 404 "Not found".
std::optional<shell::Reply> phonePage(const std::filesystem::path& folder, const std::string& target);

}  // namespace zivo::remote
