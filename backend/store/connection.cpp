#include "backend/store/connection.h"

#include <utility>

namespace zivo::store {

Connection::~Connection() {
    for (auto& [sql, statement] : kept_) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

Connection::Prepared Connection::take(std::string_view sql) {
    auto kept = kept_.find(sql);
    if (kept != kept_.end() && kept->second != nullptr) {
        return {std::exchange(kept->second, nullptr), &kept->second};
    }
    // A second statement of the same SQL in use at once is not kept.
    const bool keep = kept == kept_.end() && kept_.size() < kMostKept;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), keep ? SQLITE_PREPARE_PERSISTENT : 0,
                           &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return {nullptr, nullptr};
    }
    if (!keep) return {statement, nullptr};
    return {statement, &kept_.emplace(std::string(sql), nullptr).first->second};
}

void Connection::giveBack(const Prepared& prepared) {
    if (prepared.statement == nullptr) return;
    sqlite3_reset(prepared.statement);
    sqlite3_clear_bindings(prepared.statement);
    if (prepared.slot != nullptr && *prepared.slot == nullptr) {
        *prepared.slot = prepared.statement;
    } else {
        sqlite3_finalize(prepared.statement);
    }
}

}  // namespace zivo::store
