#pragma once

#include <sqlite3.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/store/connection.h"
#include "backend/store/storage_error.h"

namespace zivo::store {

// Any failure of SQLite; the handler answers it as 500 "Could not save changes".
class DatabaseError : public StorageError {
public:
    explicit DatabaseError(const std::string& message, int code = SQLITE_ERROR) : StorageError(message), code_(code) {}
    // SQLite's primary result code: SQLITE_FULL, SQLITE_CORRUPT, ...
    int code() const { return code_; }

private:
    int code_;
};

// A prepared statement, kept by its connection for the next use of the same
// SQL. Values are only ever bound, never spliced into SQL. Rows are read by
// column name.
class Statement {
public:
    Statement(Connection& connection, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;

    // Binds the values to ?1, ?2, ... in order.
    template <typename... Values>
    Statement& bindAll(const Values&... values) {
        int index = 0;
        (bindOne(++index, values), ...);
        return *this;
    }

    Statement& bindOne(int index, std::int64_t value);
    Statement& bindOne(int index, int value) { return bindOne(index, std::int64_t{value}); }
    Statement& bindOne(int index, bool value) { return bindOne(index, std::int64_t{value ? 1 : 0}); }
    Statement& bindOne(int index, double value);
    Statement& bindOne(int index, std::string_view value);
    Statement& bindOne(int index, const std::string& value) { return bindOne(index, std::string_view(value)); }
    Statement& bindOne(int index, const char* value) { return bindOne(index, std::string_view(value)); }
    Statement& bindOne(int index, std::nullptr_t);
    template <typename T>
    Statement& bindOne(int index, const std::optional<T>& value) {
        return value ? bindOne(index, *value) : bindOne(index, nullptr);
    }
    // Binds the value of `row`'s current row in its column number `column`
    // (from 0) as it is, of whatever type.
    Statement& bindColumn(int index, const Statement& row, int column);

    // Advances to the next row; false when the statement is done.
    bool step();
    // Runs a statement that answers no rows.
    void run();
    void reset();

    bool isNull(std::string_view column) const;
    std::int64_t integer(std::string_view column) const;
    double real(std::string_view column) const;
    std::string text(std::string_view column) const;

private:
    int columnIndex(std::string_view column) const;
    [[noreturn]] void fail(const char* what) const;

    sqlite3* db_;
    Connection::Prepared prepared_;
    sqlite3_stmt* stmt_;
};

// One connection, used by one request at a time.
class Database {
public:
    // Receives a connection that is done with, with no transaction open.
    using GiveBack = std::function<void(std::unique_ptr<Connection>)>;

    // Opens (creating when missing, mode 0600) in write-ahead-log mode, so
    // readers never wait for a writer, and waits up to 5 seconds for a
    // locked database.
    static Database open(const std::filesystem::path& file);
    // A connection of its own opened with SQLite's `flags` as given (read
    // only, in memory), without `open`'s file mode and log mode; every
    // connection is opened by one of the two.
    static Database openPlain(const std::string& name, int flags);
    // A connection opened by `open` that `giveBack` takes when this is done.
    static Database lent(std::unique_ptr<Connection> connection, GiveBack giveBack);
    // The connection itself, to be given to `lent` again.
    std::unique_ptr<Connection> release() &&;

    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&&) = delete;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Statement prepare(std::string_view sql);
    // Runs one statement with bound values and no rows.
    template <typename... Values>
    void run(std::string_view sql, const Values&... values) {
        prepare(sql).bindAll(values...).run();
    }
    // Runs constant SQL (schema); never for anything built from input.
    void execute(const char* constantSql);

    std::int64_t lastInsertId() const;
    int changes() const;
    sqlite3* handle() const { return connection_->handle(); }

private:
    explicit Database(std::unique_ptr<Connection> connection, GiveBack giveBack = nullptr)
        : connection_(std::move(connection)), giveBack_(std::move(giveBack)) {}
    std::unique_ptr<Connection> connection_;
    GiveBack giveBack_;
};

// Holds the write lock from the start (BEGIN IMMEDIATE), so a read-then-write
// cannot interleave with another request. Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool open_ = true;
};

// Reads that see one state of the database, however many statements they
// take; writers go on meanwhile (write-ahead log).
class ReadTransaction {
public:
    explicit ReadTransaction(Database& db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Database& db_;
};

}  // namespace zivo::store
