#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zivo::store {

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

    sqlite3* db_;
    std::unordered_map<std::string, sqlite3_stmt*, Hash, std::equal_to<>> kept_;
};

}  // namespace zivo::store
