#include "backend/store/connection.h"

#include <cstring>
#include <utility>

namespace zivo::store {

Connection::~Connection() {
    for (auto& [sql, statement] : kept_) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

void Connection::watchCommits(std::function<void(Commit)> committed) {
    committed_ = std::move(committed);
    sqlite3_set_authorizer(db_, &Connection::deleteRowByRow, this);
    sqlite3_update_hook(db_, &Connection::noteWrite, this);
    sqlite3_rollback_hook(db_, &Connection::forgetWrites, this);
    sqlite3_wal_hook(db_, &Connection::afterCommit, this);
}

// SQLite empties a table in one step, without telling the update hook, unless
// the authorizer asks for its deletions one by one. The same answer to the
// deletion that is part of dropping a table would cancel the drop, so that
// one is allowed (the schema's version tells readers of a drop). SQLite's own
// tables are left alone.
int Connection::deleteRowByRow(void* self, int action, const char* table, const char*, const char*, const char*) {
    bool& dropping = static_cast<Connection*>(self)->dropping_;
    if (action == SQLITE_DROP_TABLE || action == SQLITE_DROP_TEMP_TABLE) {
        dropping = true;
        return SQLITE_OK;
    }
    if (action != SQLITE_DELETE || table == nullptr || std::strncmp(table, "sqlite_", 7) == 0) return SQLITE_OK;
    if (std::exchange(dropping, false)) return SQLITE_OK;
    return SQLITE_IGNORE;
}

void Connection::noteWrite(void* self, int, const char*, const char* table, sqlite3_int64 rowid) {
    auto& written = static_cast<Connection*>(self)->written_;
    auto rows = written.find(std::string_view(table));
    if (rows == written.end()) rows = written.emplace(table, std::set<std::int64_t>{}).first;
    rows->second.insert(rowid);
}

void Connection::forgetWrites(void* self) {
    static_cast<Connection*>(self)->written_.clear();
}

int Connection::afterCommit(void* self, sqlite3* db, const char* database, int pages) {
    auto* connection = static_cast<Connection*>(self);
    connection->committed_(Commit{db, database, pages, std::exchange(connection->written_, {})});
    return SQLITE_OK;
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
