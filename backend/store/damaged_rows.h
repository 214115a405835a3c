#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "backend/store/database.h"

namespace zivo::store {

// Reads the rows of one rowid table, highest rowid first, passing over rows
// on pages SQLite finds damaged: the others are still answered. `query`
// takes the highest rowid to read as ?1 and answers rows highest first
// (`... WHERE id <= ?1 ORDER BY id DESC`); `row` reads one and answers its
// rowid. A gap is logged with the table's name and the rowids it spans,
// never a row's content; any other failure throws.
void readRowsNewestFirst(Database& db, std::string_view table, std::string_view query,
                         const std::function<std::int64_t(Statement&)>& row);

}  // namespace zivo::store
