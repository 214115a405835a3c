#pragma once

#include "app/documents/storage_backend.h"

#include <memory>

namespace zivo::documents {

// The reminders document as one file. A write goes to a temporary file of a
// unique name beside it first, flushed to disk, then renamed over the
// document, so a failed write leaves the previous document whole. A document
// that exists but cannot be read answers an empty text, which the store keeps
// aside like a corrupt one instead of replacing it. The files are readable by their owner only:
// they hold the user's name and birthday.
class FileStorageBackend final : public StorageBackend {
public:
    static inline const QString kDefaultFileName = QStringLiteral("zivo_data.json");

    explicit FileStorageBackend(QString path);

    // The file in the user's documents folder.
    static std::unique_ptr<FileStorageBackend> inDocuments(const QString& fileName = kDefaultFileName);

    const QString& path() const { return path_; }

    QCoro::Task<std::optional<QString>> read() override;
    QCoro::Task<void> write(QString text) override;
    // Copies the document to "<path>.corrupt" (replacing an older copy).
    QCoro::Task<void> keepUnreadable() override;

private:
    QString path_;
};

// The reminders document in the app's application-data folder.
std::unique_ptr<FileStorageBackend> zivoReminderFile(const QString& fileName = FileStorageBackend::kDefaultFileName);

}  // namespace zivo::documents
