#include "platform/files/atomic_file.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zivo::platform {
namespace {

FileWriteFailure systemError(const QString& what, const QString& path) {
    const int code = errno;
    return {code, QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(code)))};
}

// A failed replacement leaves no temporary file behind: one exists only while
// a write is in progress.
FileWriteFailure discard(const QByteArray& temporaryPath, FileWriteFailure error) {
    ::unlink(temporaryPath.constData());
    return error;
}

// Folders made here hold the user's own data: owner-only, like the files.
// Folders that already exist keep their mode.
bool makeOwnerOnlyFolders(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    for (qsizetype end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/') continue;
        const QByteArray prefix = path.left(end);
        if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST) return false;
    }
    return QFileInfo(folder).isDir();
}

}  // namespace

std::optional<FileWriteFailure> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!makeOwnerOnlyFolders(folder)) return systemError(QStringLiteral("cannot create folder"), folder);

    // A name of its own for each write: two writers at once must never
    // truncate or rename each other's half-written file. mkstemp makes it 0600.
    QByteArray temporaryPath = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
    const QString temporary = QFile::decodeName(temporaryPath);
    if (fd < 0) return systemError(QStringLiteral("cannot create a temporary file beside"), path);

    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing without an error still means no room.
            if (n == 0) errno = ENOSPC;
            const FileWriteFailure error = systemError(QStringLiteral("cannot write"), temporary);
            ::close(fd);
            return discard(temporaryPath, error);
        }
        written += n;
    }
    if (::fsync(fd) != 0) {
        const FileWriteFailure error = systemError(QStringLiteral("cannot flush"), temporary);
        ::close(fd);
        return discard(temporaryPath, error);
    }
    if (::close(fd) != 0) return discard(temporaryPath, systemError(QStringLiteral("cannot close"), temporary));
    // QFile::rename refuses to replace an existing file; rename(2) replaces it atomically.
    if (std::rename(temporaryPath.constData(), QFile::encodeName(path).constData()) != 0)
        return discard(temporaryPath, systemError(QStringLiteral("cannot rename over"), path));
    return std::nullopt;
}

std::optional<QString> replaceFileAtomically(const QString& path, const QByteArray& bytes) {
    if (auto failure = writeFileAtomically(path, bytes)) return std::move(failure->message);
    return std::nullopt;
}

}  // namespace zivo::platform
