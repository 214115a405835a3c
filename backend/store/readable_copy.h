#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "backend/store/database.h"

namespace zivo::store {

// Copies every row SQLite can still read of the damaged database file
// `damaged` (opened read-only, so it stays byte for byte as it is) into the
// tables of the same name in `fresh`, table by table, passing over rows on
// damaged pages (readRowsNewestFirst). Only the tables `fresh` has and the
// columns both have are copied; a row `fresh` refuses (a value its
// constraints do not take) is left out, and a copied row replaces one a
// set-up seeded with the same key. Runs in the caller's transaction; answers
// the rows copied by table, for every table both files have. Throws
// DatabaseError when `fresh` cannot be written; a damaged file that cannot
// be read at all answers no tables.
std::map<std::string, std::int64_t> copyReadableRows(const std::filesystem::path& damaged, Database& fresh);

}  // namespace zivo::store
