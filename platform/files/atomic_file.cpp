#include "platform/files/atomic_file.h"

#include <QDir>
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

QString systemError(const QString& what, const QString& path) {
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

// A failed replacement leaves no temporary file behind: one exists only while
// a write is in progress.
QString discard(const QByteArray& temporaryPath, QString error) {
    ::unlink(temporaryPath.constData());
    return error;
}

}  // namespace

std::optional<QString> replaceFileAtomically(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return QStringLiteral("cannot create folder ") + folder;

    const QString temporary = path + QStringLiteral(".tmp");
    const QByteArray temporaryPath = QFile::encodeName(temporary);
    const int fd = ::open(temporaryPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return systemError(QStringLiteral("cannot open"), temporary);
    // An earlier temporary file may have been made with wider permissions.
    ::fchmod(fd, 0600);

    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const QString error = systemError(QStringLiteral("cannot write"), temporary);
            ::close(fd);
            return discard(temporaryPath, error);
        }
        written += n;
    }
    if (::fsync(fd) != 0) {
        const QString error = systemError(QStringLiteral("cannot flush"), temporary);
        ::close(fd);
        return discard(temporaryPath, error);
    }
    if (::close(fd) != 0) return discard(temporaryPath, systemError(QStringLiteral("cannot close"), temporary));
    // QFile::rename refuses to replace an existing file; rename(2) replaces it atomically.
    if (std::rename(temporaryPath.constData(), QFile::encodeName(path).constData()) != 0)
        return discard(temporaryPath, systemError(QStringLiteral("cannot rename over"), path));
    return std::nullopt;
}

}  // namespace zivo::platform
