#include "backend/store/store.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace zivo::store {

// Idle connections to one file, and the schema version the last set-up left.
class ConnectionPool {
public:
    explicit ConnectionPool(std::filesystem::path file) : file_(std::move(file)) {}
    ~ConnectionPool() {
        for (sqlite3* db : idle_) sqlite3_close_v2(db);
    }

    static Database take(const std::shared_ptr<ConnectionPool>& pool) {
        sqlite3* db = nullptr;
        {
            std::lock_guard lock(pool->mutex_);
            if (!pool->idle_.empty()) {
                db = pool->idle_.back();
                pool->idle_.pop_back();
            }
        }
        if (db == nullptr) db = Database::open(pool->file_).release();
        return Database::lent(db, [pool](sqlite3* done) { pool->giveBack(done); });
    }

    std::atomic<std::int64_t> schemaVersion{-1};

private:
    // More idle connections than requests served at once are never needed.
    static constexpr std::size_t kMaxIdle = 32;

    void giveBack(sqlite3* db) {
        {
            std::lock_guard lock(mutex_);
            if (idle_.size() < kMaxIdle) {
                idle_.push_back(db);
                return;
            }
        }
        sqlite3_close_v2(db);
    }

    std::filesystem::path file_;
    std::mutex mutex_;
    std::vector<sqlite3*> idle_;
};

namespace {

std::int64_t schemaVersionOf(Database& db) {
    auto row = db.prepare("PRAGMA schema_version");
    return row.step() ? row.integer("schema_version") : -1;
}

}  // namespace

void SchemaRegistry::add(std::string owner, TableSetup setup) {
    entries_.push_back({std::move(owner), std::move(setup)});
}

Store::Store(std::filesystem::path file, SchemaRegistry schema)
    : file_(std::move(file)), schema_(std::move(schema)), pool_(std::make_shared<ConnectionPool>(file_)) {}

Store::~Store() = default;

Database Store::connect() const {
    Database db = ConnectionPool::take(pool_);
    // Any change of a table (another program dropping one included) changes
    // the version, so an unchanged version means every table is there.
    if (schemaVersionOf(db) == pool_->schemaVersion) return db;
    Transaction transaction(db);
    for (const auto& entry : schema_.entries()) entry.setup(db);
    transaction.commit();
    pool_->schemaVersion = schemaVersionOf(db);
    return db;
}

}  // namespace zivo::store
