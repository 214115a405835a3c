#include "app/documents/file_storage_backend.h"

#include "platform/files/atomic_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace zivo::documents {
namespace {

void replaceFile(const QString& target, const QByteArray& bytes) {
    if (auto error = platform::writeFileAtomically(target, bytes))
        throw StorageError(SaveFailure{error->code, QFileInfo(target).absolutePath(), std::move(error->message), {}});
}

[[noreturn]] void cannotRead(const QString& path, int code) {
    throw StorageError(
        SaveFailure{code, QFileInfo(path).absolutePath(),
                    QStringLiteral("cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code))), path});
}

// The whole file, or nothing when there is none; throws when it cannot be read.
std::optional<QByteArray> readWhole(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return std::nullopt;
    // A folder opens for reading; only reading it fails.
    if (info.isDir()) cannotRead(path, EISDIR);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) cannotRead(path, errno);
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            cannotRead(path, code);
        }
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

QString defaultHeldPath(const QString& document) {
    const QByteArray key =
        QCryptographicHash::hash(QFileInfo(document).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/Zivo/unsaved-") +
           QString::fromLatin1(key) + QStringLiteral(".json");
}

// A copy kept aside, ordered by its name: "<document>.<kind>-<stamp>" and,
// for a later copy of the same second, "-<n>" from 2 on.
struct KeptCopy {
    QString path;
    QString stamp;
    int n = 1;

    static std::optional<KeptCopy> of(const QFileInfo& file, const QString& prefix) {
        const QString rest = file.fileName().mid(prefix.size());
        const QString stamp = rest.left(kStampLength);
        if (stamp.size() < kStampLength) return std::nullopt;
        bool number = true;
        const int n = rest.size() > kStampLength ? rest.mid(kStampLength + 1).toInt(&number) : 1;
        if (!number) return std::nullopt;
        return KeptCopy{file.absoluteFilePath(), stamp, n};
    }
    bool operator<(const KeptCopy& other) const { return stamp != other.stamp ? stamp < other.stamp : n < other.n; }

    static constexpr qsizetype kStampLength = 15;  // 20261218-093000
};

// The copies of a kind beside the document, oldest first.
std::vector<KeptCopy> keptCopies(const QString& document, const QString& kind) {
    const QFileInfo info(document);
    const QString prefix = info.fileName() + u'.' + kind + u'-';
    std::vector<KeptCopy> copies;
    for (const QFileInfo& file : info.absoluteDir().entryInfoList({prefix + u'*'}, QDir::Files))
        if (auto copy = KeptCopy::of(file, prefix)) copies.push_back(*copy);
    std::sort(copies.begin(), copies.end());
    return copies;
}

}  // namespace

FileStorageBackend::FileStorageBackend(QString path, QString heldPath)
    : path_(std::move(path)), heldPath_(heldPath.isEmpty() ? defaultHeldPath(path_) : std::move(heldPath)) {}

std::unique_ptr<FileStorageBackend> FileStorageBackend::inDocuments(const QString& fileName) {
    return std::make_unique<FileStorageBackend>(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                                u'/' + fileName);
}

std::unique_ptr<FileStorageBackend> zivoReminderFile(const QString& fileName) {
    return std::make_unique<FileStorageBackend>(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                                u'/' + fileName);
}

QCoro::Task<std::optional<QString>> FileStorageBackend::read() {
    const std::optional<QByteArray> bytes = readWhole(path_);
    if (!bytes) co_return std::nullopt;
    co_return QString::fromUtf8(*bytes);
}

QCoro::Task<void> FileStorageBackend::write(QString text) {
    replaceFile(path_, text.toUtf8());
    co_return;
}

QCoro::Task<QString> FileStorageBackend::keepAside(QString kind, QString stamp) {
    const QByteArray bytes = readWhole(path_).value_or(QByteArray());
    // A name never used before, so no earlier copy is replaced: after the
    // newest copy of the same second, even one pruned since.
    std::vector<KeptCopy> copies = keptCopies(path_, kind);
    int n = 1;
    for (const KeptCopy& copy : copies)
        if (copy.stamp == stamp) n = std::max(n, copy.n + 1);
    QString name = path_ + u'.' + kind + u'-' + stamp;
    if (n > 1 || QFileInfo::exists(name)) name += u'-' + QString::number(std::max(n, 2));
    replaceFile(name, bytes);
    // Only the newest copies of a kind stay.
    copies = keptCopies(path_, kind);
    for (size_t i = 0; i + FileStorageBackend::kKeptCopies < copies.size(); ++i) QFile::remove(copies[i].path);
    co_return name;
}

QCoro::Task<std::optional<QString>> FileStorageBackend::readHeld() {
    QFile file(heldPath_);
    if (!file.open(QIODevice::ReadOnly)) co_return std::nullopt;
    co_return QString::fromUtf8(file.readAll());
}

QCoro::Task<QString> FileStorageBackend::writeHeld(QString text) {
    replaceFile(heldPath_, text.toUtf8());
    QString where = heldPath_;  // co_return would move from the member
    co_return where;
}

QCoro::Task<void> FileStorageBackend::removeHeld() {
    QFile::remove(heldPath_);
    co_return;
}

}  // namespace zivo::documents
