#include "backend/store/damaged_rows.h"

#include <iostream>
#include <limits>
#include <optional>
#include <string>

namespace zivo::store {

namespace {

// Whether the rows from `at` down can be reached: the page that holds the
// first of them reads.
bool readableFrom(Database& db, std::string_view query, std::int64_t at) {
    try {
        auto rows = db.prepare(query);
        rows.bindAll(at);
        rows.step();
        return true;
    } catch (const DatabaseError& error) {
        if (error.code() != SQLITE_CORRUPT) throw;
        return false;
    }
}

// The highest rowid from `below` down whose rows can be reached again, or
// none: doubling steps over the damaged page's span, then halving back to
// its edge.
std::optional<std::int64_t> nextReachable(Database& db, std::string_view query, std::int64_t below) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    if (readableFrom(db, query, below)) return below;
    std::int64_t unreachable = below;
    std::int64_t at = below;
    std::int64_t step = 1;
    for (;;) {
        at = at > lowest + step ? at - step : lowest;
        if (readableFrom(db, query, at)) break;
        if (at == lowest) return std::nullopt;
        unreachable = at;
        if (step <= std::numeric_limits<std::int64_t>::max() / 2) step *= 2;
    }
    // Rows between `at` and `unreachable` may still be reached nearer the edge.
    for (;;) {
        const std::uint64_t apart = static_cast<std::uint64_t>(unreachable) - static_cast<std::uint64_t>(at);
        if (apart <= 1) return at;
        const std::int64_t middle = at + static_cast<std::int64_t>(apart / 2);
        if (readableFrom(db, query, middle)) {
            at = middle;
        } else {
            unreachable = middle;
        }
    }
}

}  // namespace

void readRowsNewestFirst(Database& db, std::string_view table, std::string_view query,
                         const std::function<std::int64_t(Statement&)>& row) {
    std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    for (;;) {
        std::int64_t last = highest;
        bool any = false;
        try {
            auto rows = db.prepare(query);
            rows.bindAll(highest);
            while (rows.step()) {
                last = row(rows);
                any = true;
            }
            return;
        } catch (const DatabaseError& error) {
            if (error.code() != SQLITE_CORRUPT) throw;
        }
        if (any && last == std::numeric_limits<std::int64_t>::min()) return;
        const std::int64_t from = any ? last - 1 : highest;
        const auto next = nextReachable(db, query, from);
        std::cerr << "zivo-backend: rows of " + std::string(table) + " that cannot be read were passed over (ids " +
                         (next ? std::to_string(*next + 1) : std::string("below")) + " to " + std::to_string(from) +
                         ")\n"
                  << std::flush;
        if (!next) return;
        highest = *next;
    }
}

}  // namespace zivo::store
