/*
 * Keeps one text in one file. `read` turns a missing or unreadable file into no value, while
 * `write` and `keepUnreadable` both end in `replaceFile`, which builds a full copy beside the
 * target and renames it into place; until that rename the target keeps its old content. Failures
 * there become a `StorageError`, which reaches whoever awaits the task. Nothing is awaited inside,
 * so the file work blocks the calling thread.
 */
#include "file_storage_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zivo {
namespace {

QString systemError(const QString& what, const QString& path)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Writes `bytes` to `target` through "<target>.tmp": create (owner-only),
// write, flush to disk, rename over the target.
void replaceFile(const QString& target, const QByteArray& bytes)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw StorageError(QStringLiteral("cannot create folder ") + folder);

    const QString temporary = target + QStringLiteral(".tmp");
    const QByteArray temporaryPath = QFile::encodeName(temporary);
    // O_TRUNC clears what an interrupted write left behind, and O_NOFOLLOW makes the open fail
    // when the temporary name is a symbolic link.
    const int fd = ::open(temporaryPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw StorageError(systemError(QStringLiteral("cannot open"), temporary));
    // An earlier temporary file may have been made with wider permissions.
    ::fchmod(fd, 0600);

    qsizetype written = 0;
    // `write` may take fewer bytes than asked: of 10, a first call taking 4 leaves 6 to send from
    // offset 4. A call interrupted by a signal is tried again.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The message is built before `close`, which may overwrite `errno`.
            const QString error = systemError(QStringLiteral("cannot write"), temporary);
            ::close(fd);
            throw StorageError(error);
        }
        written += n;
    }
    // Flushed before the rename, so the target name does not come to stand for data still only in
    // memory.
    if (::fsync(fd) != 0) {
        const QString error = systemError(QStringLiteral("cannot flush"), temporary);
        ::close(fd);
        throw StorageError(error);
    }
    if (::close(fd) != 0)
        throw StorageError(systemError(QStringLiteral("cannot close"), temporary));
    // QFile::rename refuses to replace an existing file; rename(2) replaces it atomically.
    if (std::rename(temporaryPath.constData(), QFile::encodeName(target).constData()) != 0)
        throw StorageError(systemError(QStringLiteral("cannot rename over"), target));
}

}  // namespace

FileStorageBackend::FileStorageBackend(QString path) : path_(std::move(path)) {}

std::unique_ptr<FileStorageBackend> FileStorageBackend::inDocuments(const QString& fileName)
{
    return std::make_unique<FileStorageBackend>(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/' + fileName);
}

std::unique_ptr<FileStorageBackend> zivoReminderFile(const QString& fileName)
{
    return std::make_unique<FileStorageBackend>(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/' + fileName);
}

QCoro::Task<std::optional<QString>> FileStorageBackend::read()
{
    QFile file(path_);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        co_return std::nullopt;
    // An empty file gives an empty text, not a missing value.
    co_return QString::fromUtf8(bytes);
}

QCoro::Task<void> FileStorageBackend::write(QString text)
{
    replaceFile(path_, text.toUtf8());
    co_return;
}

QCoro::Task<void> FileStorageBackend::keepUnreadable()
{
    QFile file(path_);
    if (!file.exists())
        co_return;
    if (!file.open(QIODevice::ReadOnly))
        throw StorageError(QStringLiteral("cannot read %1: %2").arg(path_, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw StorageError(QStringLiteral("cannot read %1: %2").arg(path_, file.errorString()));
    // The raw bytes are copied without decoding, so invalid UTF-8 survives; the original stays in
    // place and an older `.corrupt` copy is replaced.
    replaceFile(path_ + QStringLiteral(".corrupt"), bytes);
}

}  // namespace zivo
