#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zivo::store {

// The rows a commit wrote (inserted, updated or deleted): their rowids by table.
using WrittenRows = std::map<std::string, std::set<std::int64_t>, std::less<>>;

// One open SQLite connection and the statements prepared on it. A pooled
// connection serves many requests, which run the same few statements; each is
// prepared once and reused, since preparing again on every request costs more
// than most of those requests' own work.
class Connection {
public:
    explicit Connection(sqlite3* db) : db_(db) {}
    // Finalizes the kept statements, then closes.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }

    struct Commit {
        sqlite3* handle;
        const char* database;
        int walPages;  // pages in the write-ahead log after it
        WrittenRows written;
    };
    // From now on the rows each transaction writes are noted, and `committed`
    // is called after each commit, once it is in the log and visible to every
    // later read. Rows of a part rolled back to a savepoint stay noted: a
    // reader re-reads a noted row, so one noted in vain costs only that.
    // Deleting a whole table goes row by row, so every row is noted.
    void watchCommits(std::function<void(Commit)> committed);

    // Where a statement of this SQL is kept between uses: a slot that holds
    // the idle statement or nothing while it is in use. Statements that a
    // full cache cannot keep have no slot.
    struct Prepared {
        sqlite3_stmt* statement;
        sqlite3_stmt** slot;  // null: finalize after use
    };
    // The kept statement of this SQL, or a newly prepared one. Throws nothing;
    // a failed prepare answers a null statement, with the error on the handle.
    Prepared take(std::string_view sql);
    // Keeps a statement taken with `take` for its next use.
    static void giveBack(const Prepared& prepared);

    // Statements built from varying parts (a list of accounts) could
    // otherwise fill the cache without end.
    static constexpr std::size_t kMostKept = 64;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    static int deleteRowByRow(void* self, int action, const char* table, const char*, const char*, const char*);
    static void noteWrite(void* self, int operation, const char* database, const char* table, sqlite3_int64 rowid);
    static void forgetWrites(void* self);
    static int afterCommit(void* self, sqlite3* db, const char* database, int pages);

    sqlite3* db_;
    WrittenRows written_;
    bool dropping_ = false;  // a table's drop is being prepared
    std::function<void(Commit)> committed_;
    std::unordered_map<std::string, sqlite3_stmt*, Hash, std::equal_to<>> kept_;
};

}  // namespace zivo::store
