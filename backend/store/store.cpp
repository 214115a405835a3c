#include "backend/store/store.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "backend/store/group_commit.h"

namespace zivo::store {

// Idle connections to one file, the commits made through them, and the
// schema the last set-up left.
class ConnectionPool {
public:
    explicit ConnectionPool(std::filesystem::path file) : file_(std::move(file)) {}

    static Database take(const std::shared_ptr<ConnectionPool>& pool) {
        std::unique_ptr<Connection> connection;
        {
            std::lock_guard lock(pool->mutex_);
            if (!pool->idle_.empty()) {
                connection = std::move(pool->idle_.back());
                pool->idle_.pop_back();
            }
        }
        if (connection == nullptr) connection = pool->open();
        return Database::lent(std::move(connection),
                              [pool](std::unique_ptr<Connection> done) { pool->giveBack(std::move(done)); });
    }

    std::atomic<std::uint64_t> commits{0};
    // The commit count when the schema was last found as the set-up left it.
    std::atomic<std::uint64_t> schemaCheckedAt{0};
    std::atomic<std::int64_t> schemaVersion{-1};

    std::optional<WrittenRows> writtenBetween(std::uint64_t after, std::uint64_t through) const {
        std::lock_guard lock(logLock_);
        if (after >= through) return WrittenRows{};
        if (log_.empty() || log_.front().number > after + 1 || log_.back().number < through) return std::nullopt;
        WrittenRows rows;
        for (auto it = log_.begin() + static_cast<std::ptrdiff_t>(after + 1 - log_.front().number);
             it != log_.end() && it->number <= through; ++it) {
            for (const auto& [table, ids] : it->written) rows[table].insert(ids.begin(), ids.end());
        }
        return rows;
    }

private:
    // More idle connections than requests served at once are never needed.
    static constexpr std::size_t kMaxIdle = 32;
    // What SQLite's own hook, which this one replaces, checkpoints at.
    static constexpr int kCheckpointPages = 1000;
    // Far more commits than come between two readers of the snapshot.
    static constexpr std::size_t kRememberedCommits = 1000;

    struct LoggedCommit {
        std::uint64_t number;
        WrittenRows written;
    };

    // Each commit is counted once it is in the log and visible to every
    // later read, together with the rows it wrote.
    void committed(Connection::Commit commit) {
        {
            std::lock_guard lock(logLock_);
            const std::uint64_t number = commits.fetch_add(1, std::memory_order_release) + 1;
            log_.push_back({number, std::move(commit.written)});
            if (log_.size() > kRememberedCommits) log_.pop_front();
        }
        if (commit.walPages >= kCheckpointPages) {
            sqlite3_wal_checkpoint_v2(commit.handle, commit.database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
    }

    std::unique_ptr<Connection> open() {
        // The first connection turns a new file to write-ahead logging, which
        // needs the file to itself: the others open once it has.
        std::unique_ptr<Connection> first;
        std::call_once(firstOpened_, [&] { first = Database::open(file_).release(); });
        std::unique_ptr<Connection> connection = first ? std::move(first) : Database::open(file_).release();
        connection->watchCommits([this](Connection::Commit commit) { committed(std::move(commit)); });
        return connection;
    }

    void giveBack(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(mutex_);
        if (idle_.size() < kMaxIdle) idle_.push_back(std::move(connection));
    }

    std::filesystem::path file_;
    mutable std::mutex logLock_;
    std::deque<LoggedCommit> log_;
    std::once_flag firstOpened_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

namespace {

std::int64_t schemaVersionOf(Database& db) {
    auto row = db.prepare("PRAGMA schema_version");
    return row.step() ? row.integer("schema_version") : -1;
}

// Written only when it changes, so a start on a full disk writes nothing.
// The header field changes no table: the schema version stays as it was.
void stampSchemaVersion(Database& db) {
    {
        auto version = db.prepare("PRAGMA user_version");
        if (version.step() && version.integer("user_version") == kSchemaVersion) return;
    }
    static const std::string stamp = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
    db.execute(stamp.c_str());
}

}  // namespace

void SchemaRegistry::add(std::string owner, TableSetup setup) {
    entries_.push_back({std::move(owner), std::move(setup)});
}

Store::Store(std::filesystem::path file, SchemaRegistry schema)
    : file_(std::move(file)),
      schema_(std::move(schema)),
      pool_(std::make_shared<ConnectionPool>(file_)),
      group_(std::make_unique<GroupCommit>([this] { return connect(); })) {}

Store::~Store() = default;

Database Store::connect() const {
    Database db = ConnectionPool::take(pool_);
    // Only a commit can change the schema, and the database is this program's
    // alone: without a commit since the last look every table is still there.
    // After one (a table dropped included) the version tells.
    const std::uint64_t commits = pool_->commits.load(std::memory_order_acquire);
    if (pool_->schemaVersion >= 0 && commits == pool_->schemaCheckedAt) return db;
    if (schemaVersionOf(db) != pool_->schemaVersion) {
        Transaction transaction(db);
        for (const auto& entry : schema_.entries()) entry.setup(db);
        stampSchemaVersion(db);
        transaction.commit();
        pool_->schemaVersion = schemaVersionOf(db);
    }
    pool_->schemaCheckedAt = commits;
    return db;
}

void Store::write(const std::function<void(Database&)>& work) const {
    group_->run(work);
}

void Store::checkpoint(std::chrono::milliseconds wait) const {
    // A connection of its own, so the wait set here is no other's.
    Database db = Database::open(file_);
    sqlite3_busy_timeout(db.handle(), static_cast<int>(wait.count()));
    const int rc = sqlite3_wal_checkpoint_v2(db.handle(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        throw DatabaseError(std::string("database checkpoint failed: ") + sqlite3_errmsg(db.handle()), rc & 0xff);
    }
}

std::uint64_t Store::commits() const {
    return pool_->commits.load(std::memory_order_acquire);
}

std::optional<WrittenRows> Store::writtenBetween(std::uint64_t after, std::uint64_t through) const {
    return pool_->writtenBetween(after, through);
}

}  // namespace zivo::store
