#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/store/database.h"

namespace zivo::store {

// Creates a module's missing tables (CREATE TABLE IF NOT EXISTS ...) and seeds
// rows it needs. Runs inside the transaction of the first `connect`, and
// again whenever the schema has changed since.
using TableSetup = std::function<void(Database&)>;

// The tables of every module, in the order they were added.
class SchemaRegistry {
public:
    void add(std::string owner, TableSetup setup);

    struct Entry {
        std::string owner;
        TableSetup setup;
    };
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

inline constexpr const char* kDatabaseFileName = "zivo.sqlite3";

// The version of Zivo's tables, kept in the file's user_version (set by the
// tables' set-up), so that a file of a later version is known before it is
// written to. Raised when the tables change in a way an older program cannot read.
inline constexpr int kSchemaVersion = 1;

class ConnectionPool;
class GroupCommit;

// The database file of the data folder.
class Store {
public:
    Store(std::filesystem::path file, SchemaRegistry schema);
    ~Store();

    // A connection of the request's own, kept open between requests with its
    // prepared statements: creates every missing table and seeds its rows, and
    // commits, when the schema is not the one the last set-up left. That is
    // looked at (a cheap read, no write lock) only after a commit.
    Database connect() const;

    // Runs `work` as one write, committed together with the writes that wait
    // at the same time (see GroupCommit); returns once it is committed and
    // throws what `work` threw, its changes undone. `work` opens no
    // transaction of its own.
    void write(const std::function<void(Database&)>& work) const;

    // Commits made through this store's connections so far. Each is counted
    // once it is visible to every later read.
    std::uint64_t commits() const;

    // The rows written by the commits after the first `after` up to and
    // including the `through`th; none when some of them are no longer
    // remembered (only the latest thousand are).
    std::optional<WrittenRows> writtenBetween(std::uint64_t after, std::uint64_t through) const;

    // Copies the write-ahead log into the database file and empties it, so
    // the file alone holds every commit (a copy of it is a whole backup),
    // waiting at most `wait` for readers and writers under way. Throws
    // DatabaseError when it cannot (a reader that stays too long, a full disk).
    void checkpoint(std::chrono::milliseconds wait = std::chrono::seconds(5)) const;

    const std::filesystem::path& file() const { return file_; }
    const SchemaRegistry& schema() const { return schema_; }

private:
    std::filesystem::path file_;
    SchemaRegistry schema_;
    // Shared with the connections lent out, which may outlive the store.
    std::shared_ptr<ConnectionPool> pool_;
    std::unique_ptr<GroupCommit> group_;
};

}  // namespace zivo::store
