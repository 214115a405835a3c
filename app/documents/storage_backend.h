#pragma once

#include "app/documents/save_failure.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zivo::documents {

// A failed read or write of the reminders document, with the file system's reason.
class StorageError : public std::runtime_error {
public:
    explicit StorageError(SaveFailure failure)
        : std::runtime_error(failure.message.toStdString()), failure_(std::move(failure)) {}
    explicit StorageError(const QString& message) : StorageError(SaveFailure{0, QString(), message, QString()}) {}

    const SaveFailure& failure() const { return failure_; }

private:
    SaveFailure failure_;
};

// Where the reminders document is read from and written to, and where the
// changes it could not take wait for the next start.
class StorageBackend {
public:
    virtual ~StorageBackend() = default;
    // The document text, or nothing when there is none; throws StorageError
    // (with `unreadableFile` set) when it exists but cannot be read.
    virtual QCoro::Task<std::optional<QString>> read() = 0;
    // Replaces the document; throws StorageError when that fails.
    virtual QCoro::Task<void> write(QString text) = 0;
    // Keeps the current document, byte for byte, under a name of its own made
    // of `kind` and `stamp` that no earlier copy has; answers that name.
    // Throws StorageError when that fails.
    virtual QCoro::Task<QString> keepAside(QString kind, QString stamp) = 0;

    // The changes kept at the last end, or nothing.
    virtual QCoro::Task<std::optional<QString>> readHeld() = 0;
    // Keeps changes the document could not take where they outlive the
    // process; answers where. Throws StorageError when that fails.
    virtual QCoro::Task<QString> writeHeld(QString text) = 0;
    // Forgets the kept changes, once the document holds them.
    virtual QCoro::Task<void> removeHeld() = 0;
};

}  // namespace zivo::documents
