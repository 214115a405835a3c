/*
 * Turns SQLite's C interface into objects whose destructors release what they hold and whose
 * failures arrive as DatabaseError. A Database owns one Connection; prepare borrows a statement
 * from it, bindOne fills it, step moves through its rows, and the Statement's destructor hands it
 * back, so a Statement must not outlive its Database. A Transaction takes a turn in the file's
 * WriterQueue before SQLite's own write lock and gives them up in the reverse order. A
 * ReadTransaction skips the queue.
 */
#include "backend/store/database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <utility>

#include "backend/store/owner_only_mode.h"
#include "backend/store/writer_queue.h"

namespace zivo::store {

namespace {
constexpr int kBusyTimeoutMs = 5000;

sqlite3* openHandle(const char* name, int flags) {
    // SQLite's memory statistics take one global mutex on every allocation of
    // every connection, which many request threads then queue on; nothing
    // here reads them. They can only be switched off before SQLite starts.
    static const bool memoryStatisticsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)memoryStatisticsOff;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name, &db, flags, nullptr);
    // SQLite can hand back a handle even when opening fails, so the message is copied out before
    // that handle is closed. The mask keeps the primary result code: 266 & 0xff is 10,
    // SQLITE_IOERR.
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw DatabaseError("cannot open database: " + message, rc & 0xff);
    }
    return db;
}

}  // namespace

Statement::Statement(Connection& connection, std::string_view sql)
    : db_(connection.handle()), prepared_(connection.take(sql)), stmt_(prepared_.statement) {
    if (stmt_ == nullptr) fail("prepare");
}

Statement::~Statement() {
    Connection::giveBack(prepared_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), prepared_(std::exchange(other.prepared_, {nullptr, nullptr})), stmt_(other.stmt_) {}

void Statement::fail(const char* what) const {
    throw DatabaseError(std::string("database ") + what + " failed: " + sqlite3_errmsg(db_),
                        sqlite3_errcode(db_) & 0xff);
}

Statement& Statement::bindOne(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail("bind");
    return *this;
}

Statement& Statement::bindOne(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) fail("bind");
    return *this;
}

Statement& Statement::bindOne(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes now, as the view may be gone by the time step
    // runs. A view with a null data pointer binds NULL, not an empty text.
    if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
        fail("bind");
    }
    return *this;
}

Statement& Statement::bindOne(int index, std::nullptr_t) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail("bind");
    return *this;
}

Statement& Statement::bindColumn(int index, const Statement& row, int column) {
    if (sqlite3_bind_value(stmt_, index, sqlite3_column_value(row.stmt_, column)) != SQLITE_OK) fail("bind");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail("step");
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    // sqlite3_reset repeats the error of the last step, so its result tells nothing new. It keeps
    // the bindings, which are cleared separately so that no old value reaches the next run.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

// The search is case-sensitive and stops at the first match: in a join answering two columns
// called id, the left one is read.
int Statement::columnIndex(std::string_view column) const {
    const int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) {
        if (const char* name = sqlite3_column_name(stmt_, i); name != nullptr && column == name) return i;
    }
    throw DatabaseError("database row has no column " + std::string(column));
}

bool Statement::isNull(std::string_view column) const {
    return sqlite3_column_type(stmt_, columnIndex(column)) == SQLITE_NULL;
}

std::int64_t Statement::integer(std::string_view column) const {
    return sqlite3_column_int64(stmt_, columnIndex(column));
}

double Statement::real(std::string_view column) const {
    return sqlite3_column_double(stmt_, columnIndex(column));
}

std::string Statement::text(std::string_view column) const {
    const int index = columnIndex(column);
    // The text is fetched before its length because sqlite3_column_text may convert the value to
    // UTF-8, and sqlite3_column_bytes then counts the converted bytes.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    if (data == nullptr) return {};
    return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
}

Database Database::open(const std::filesystem::path& file) {
    // SQLite would create the file world-readable; create it owner-only first.
    // Its journal files take the database file's permissions.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw DatabaseError("cannot open database file: " + std::string(std::strerror(errno)), SQLITE_CANTOPEN);
    }
    // A file left readable by others from an older install is closed here,
    // and so are journal files an earlier run left behind, which SQLite
    // reopens as they are.
    if (struct stat info{}; ::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) ::fchmod(fd, info.st_mode & 0600);
    ::close(fd);
    tightenToOwnerOnly(file.string() + "-wal");
    tightenToOwnerOnly(file.string() + "-shm");

    sqlite3* db = openHandle(file.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    Database opened(std::make_unique<Connection>(db));
    // Kept in the file: set once, every later connection finds it.
    opened.execute("PRAGMA journal_mode=WAL");
    return opened;
}

Database Database::openPlain(const std::string& name, int flags) {
    return Database(std::make_unique<Connection>(openHandle(name.c_str(), flags)));
}

Database Database::lent(std::unique_ptr<Connection> connection, GiveBack giveBack) {
    return Database(std::move(connection), std::move(giveBack));
}

std::unique_ptr<Connection> Database::release() && {
    return std::move(connection_);
}

Database::~Database() {
    if (connection_ == nullptr || !giveBack_) return;
    // The next request must start from a clean connection.
    if (sqlite3_get_autocommit(handle()) == 0) sqlite3_exec(handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    giveBack_(std::move(connection_));
}

// Nulling the other's connection_ is what keeps its destructor from giving back; a moved-from
// std::function may still be callable.
Database::Database(Database&& other) noexcept
    : connection_(std::move(other.connection_)), giveBack_(std::move(other.giveBack_)) {}

Statement Database::prepare(std::string_view sql) {
    return Statement(*connection_, sql);
}

void Database::execute(const char* constantSql) {
    char* error = nullptr;
    if (const int rc = sqlite3_exec(handle(), constantSql, nullptr, nullptr, &error); rc != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError("database statement failed: " + message, rc & 0xff);
    }
}

std::int64_t Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(handle());
}

int Database::changes() const {
    return sqlite3_changes(handle());
}

namespace {

WriterQueue& writersOf(Database& db) {
    const char* file = sqlite3_db_filename(db.handle(), "main");
    return WriterQueue::of(file ? file : "");
}

}  // namespace

// A writer that does not get its turn within the busy time-out fails as one
// that SQLite kept waiting that long would.
Transaction::Transaction(Database& db) : db_(db) {
    // The queue and, on a connection from open, SQLite itself each wait up to 5000 ms, so a writer
    // can take about 10 seconds to fail.
    if (!writersOf(db_).enter(std::chrono::milliseconds(kBusyTimeoutMs))) {
        throw DatabaseError("database is locked", SQLITE_BUSY);
    }
    // The destructor does not run for a constructor that throws, so the turn is handed back here
    // or later writers would wait for it in vain.
    try {
        db_.prepare("BEGIN IMMEDIATE").run();
    } catch (...) {
        writersOf(db_).leave();
        throw;
    }
}

Transaction::~Transaction() {
    if (!open_) return;
    // Rolled back before the turn is passed on, so the next writer does not meet this one's lock.
    // The result is ignored because a destructor must not throw.
    sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    writersOf(db_).leave();
}

void Transaction::commit() {
    // If COMMIT throws, open_ is still true and the destructor rolls back and leaves the queue;
    // clearing it afterwards keeps leave from being called twice.
    db_.prepare("COMMIT").run();
    open_ = false;
    writersOf(db_).leave();
}

ReadTransaction::ReadTransaction(Database& db) : db_(db) {
    // A plain BEGIN takes no lock yet: the state seen is fixed by the first read, not by this
    // line.
    db_.prepare("BEGIN").run();
}

ReadTransaction::~ReadTransaction() {
    sqlite3_exec(db_.handle(), "COMMIT", nullptr, nullptr, nullptr);
}

}  // namespace zivo::store
