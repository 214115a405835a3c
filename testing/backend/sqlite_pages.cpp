/*
 * Finds the pages that hold a table's rows and overwrites a chosen one, so a test can damage a
 * database at a known place.
 */
#include "testing/backend/sqlite_pages.h"

#include <sqlite3.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace zivo::testing {

std::vector<LeafPage> leafPagesOf(const std::filesystem::path& file, const std::string& table) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle that has to be closed.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file.string());
    }
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT pageno, ncell FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY pageno", -1,
                       &rows, nullptr);
    sqlite3_bind_text(rows, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<LeafPage> pages;
    while (sqlite3_step(rows) == SQLITE_ROW)
        pages.push_back({sqlite3_column_int64(rows, 0), sqlite3_column_int64(rows, 1)});
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return pages;
}

void overwritePage(const std::filesystem::path& file, std::int64_t number) {
    constexpr std::int64_t kPageSize = 4096;
    // The fixed seed makes the bytes the same on every run.
    std::mt19937 random(161);
    std::string bytes(kPageSize, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    // Opening for both reading and writing keeps the rest of the file; output alone would truncate
    // it.
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    // Pages count from 1, so page 3 starts at byte 8192.
    out.seekp((number - 1) * kPageSize);
    out.write(bytes.data(), kPageSize);
}

}  // namespace zivo::testing
