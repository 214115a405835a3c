#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zivo::testing {

// One page of a table's rows in a SQLite file, as SQLite's page statistics
// tell it.
struct LeafPage {
    std::int64_t number;  // from 1
    std::int64_t rows;
};

// The leaf pages of `table` in the database file `file`, in file order.
std::vector<LeafPage> leafPagesOf(const std::filesystem::path& file, const std::string& table);

// Writes 4 kB of random bytes (the same every time) over the page `number`
// of a file of 4 kB pages, as `dd if=/dev/urandom bs=4096 seek=number-1
// count=1 conv=notrunc` would.
void overwritePage(const std::filesystem::path& file, std::int64_t number);

}  // namespace zivo::testing
