#pragma once

#include "app/documents/storage_backend.h"

#include <memory>

namespace zivo::documents {

// The reminders document as one file. A write goes to a temporary file of a
// unique name beside it first, flushed to disk, then renamed over the
// document, so a failed write leaves the previous document whole. A document
// that exists but cannot be read (a folder, no permission) fails the read
// with its cause. Copies kept aside sit beside the document as
// "<name>.<kind>-<stamp>", the newest `kKeptCopies` of each kind; changes
// the document could not take at the end wait in the user's runtime folder,
// which is in memory and so has room when the disk has none. The files are
// readable by their owner only: they hold the user's name and birthday.
class FileStorageBackend final : public StorageBackend {
public:
    static inline const QString kDefaultFileName = QStringLiteral("zivo_data.json");
    static constexpr int kKeptCopies = 10;

    // Without `heldPath`, a file in the user's runtime folder named after the
    // document's path.
    explicit FileStorageBackend(QString path, QString heldPath = QString());

    // The file in the user's documents folder.
    static std::unique_ptr<FileStorageBackend> inDocuments(const QString& fileName = kDefaultFileName);

    const QString& path() const { return path_; }
    const QString& heldPath() const { return heldPath_; }

    QCoro::Task<std::optional<QString>> read() override;
    QCoro::Task<void> write(QString text) override;
    QCoro::Task<QString> keepAside(QString kind, QString stamp) override;
    QCoro::Task<std::optional<QString>> readHeld() override;
    QCoro::Task<QString> writeHeld(QString text) override;
    QCoro::Task<void> removeHeld() override;

private:
    QString path_;
    QString heldPath_;
};

// The reminders document in the app's application-data folder.
std::unique_ptr<FileStorageBackend> zivoReminderFile(const QString& fileName = FileStorageBackend::kDefaultFileName);

}  // namespace zivo::documents
