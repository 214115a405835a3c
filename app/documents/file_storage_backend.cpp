#include "app/documents/file_storage_backend.h"

#include "platform/files/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zivo::documents {
namespace {

void replaceFile(const QString& target, const QByteArray& bytes) {
    if (auto error = platform::writeFileAtomically(target, bytes))
        throw StorageError(SaveFailure{error->code, QFileInfo(target).absolutePath(), std::move(error->message)});
}

}  // namespace

FileStorageBackend::FileStorageBackend(QString path) : path_(std::move(path)) {}

std::unique_ptr<FileStorageBackend> FileStorageBackend::inDocuments(const QString& fileName) {
    return std::make_unique<FileStorageBackend>(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                                u'/' + fileName);
}

std::unique_ptr<FileStorageBackend> zivoReminderFile(const QString& fileName) {
    return std::make_unique<FileStorageBackend>(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                                u'/' + fileName);
}

QCoro::Task<std::optional<QString>> FileStorageBackend::read() {
    QFile file(path_);
    if (!QFileInfo::exists(path_)) co_return std::nullopt;
    // Answering "no document" here would let the next write replace it unseen.
    if (!file.open(QIODevice::ReadOnly)) co_return QString();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) co_return QString();
    co_return QString::fromUtf8(bytes);
}

QCoro::Task<void> FileStorageBackend::write(QString text) {
    replaceFile(path_, text.toUtf8());
    co_return;
}

QCoro::Task<void> FileStorageBackend::keepUnreadable() {
    QFile file(path_);
    if (!file.exists()) co_return;
    if (!file.open(QIODevice::ReadOnly))
        throw StorageError(QStringLiteral("cannot read %1: %2").arg(path_, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw StorageError(QStringLiteral("cannot read %1: %2").arg(path_, file.errorString()));
    replaceFile(path_ + QStringLiteral(".corrupt"), bytes);
}

}  // namespace zivo::documents
