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
    explicit StorageError(const QString& message) : StorageError(SaveFailure{0, QString(), message}) {}

    const SaveFailure& failure() const { return failure_; }

private:
    SaveFailure failure_;
};

// Where the reminders document is read from and written to.
class StorageBackend {
public:
    virtual ~StorageBackend() = default;
    // The document text, or nothing when there is none; an empty text when
    // it exists but cannot be read, so the store keeps it aside as corrupt.
    virtual QCoro::Task<std::optional<QString>> read() = 0;
    // Replaces the document; throws StorageError when that fails.
    virtual QCoro::Task<void> write(QString text) = 0;
    // Keeps the current document aside, unchanged, before a write replaces a
    // document that could not be read; throws StorageError when that fails.
    virtual QCoro::Task<void> keepUnreadable() = 0;
};

}  // namespace zivo::documents
