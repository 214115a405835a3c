#include "backend/store/readable_copy.h"

#include <iostream>
#include <set>
#include <vector>

#include "backend/store/damaged_rows.h"

namespace zivo::store {

namespace {

// A failure to write the fresh file, told apart from one to read the damaged file.
struct WriteFailed {
    DatabaseError error;
};

// Names are only ever those of Zivo's own tables and columns; quoted all the same.
std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (const char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::set<std::string> tablesOf(Database& db) {
    std::set<std::string> names;
    auto rows =
        db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (rows.step()) names.insert(rows.text("name"));
    return names;
}

std::vector<std::string> columnsOf(Database& db, const std::string& table) {
    std::vector<std::string> names;
    auto rows = db.prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    rows.bindAll(table);
    while (rows.step()) names.push_back(rows.text("name"));
    return names;
}

void logLine(const std::string& line) {
    std::cerr << "zivo-backend: " + line + "\n" << std::flush;
}

std::int64_t copyTable(Database& from, Database& fresh, const std::string& table,
                       const std::vector<std::string>& columns) {
    std::string list;
    std::string values;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        list += (i ? ", " : "") + quoted(columns[i]);
        values += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    const std::string read =
        "SELECT rowid AS zivo_rowid, " + list + " FROM " + quoted(table) + " WHERE rowid <= ?1 ORDER BY rowid DESC";
    const std::string write = "INSERT OR REPLACE INTO " + quoted(table) + " (" + list + ") VALUES (" + values + ")";
    std::int64_t copied = 0;
    try {
        readRowsNewestFirst(from, table, read, [&](Statement& row) {
            auto insert = fresh.prepare(write);
            for (std::size_t i = 0; i < columns.size(); ++i) {
                insert.bindColumn(static_cast<int>(i + 1), row, static_cast<int>(i + 1));
            }
            try {
                insert.run();
                ++copied;
            } catch (const DatabaseError& error) {
                if (error.code() != SQLITE_CONSTRAINT) throw WriteFailed{error};
            }
            return row.integer("zivo_rowid");
        });
    } catch (const DatabaseError& error) {
        // The damaged file failed otherwise than on a damaged page (a read
        // error of the disk): what was copied stays, the next table is tried.
        logLine("the rest of the table " + table + " could not be read: " + error.what());
    }
    return copied;
}

}  // namespace

std::map<std::string, std::int64_t> copyReadableRows(const std::filesystem::path& damaged, Database& fresh) {
    std::map<std::string, std::int64_t> copied;
    std::set<std::string> theirs;
    std::optional<Database> from;
    try {
        from.emplace(Database::openPlain(damaged.string(), SQLITE_OPEN_READONLY));
        // Cells are checked before they are read, so more damage is found as such.
        from->execute("PRAGMA cell_size_check = ON");
        theirs = tablesOf(*from);
    } catch (const DatabaseError& error) {
        logLine("nothing of " + damaged.string() + " could be read: " + error.what());
        return copied;
    }
    for (const auto& table : tablesOf(fresh)) {
        if (!theirs.contains(table)) continue;
        std::vector<std::string> columns;
        const auto present = columnsOf(*from, table);
        for (const auto& column : columnsOf(fresh, table)) {
            if (std::find(present.begin(), present.end(), column) != present.end()) columns.push_back(column);
        }
        if (columns.empty()) continue;
        try {
            copied[table] = copyTable(*from, fresh, table, columns);
        } catch (const WriteFailed& failed) {
            throw failed.error;
        }
    }
    return copied;
}

}  // namespace zivo::store
