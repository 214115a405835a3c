/*
 * Asks the file system for its block counts and turns them into bytes.
 */
#include "host/services/desktop_control/status/storage_reader.h"

#include <QFile>

#include <sys/statvfs.h>

namespace zivo::host::desktop_control {

std::optional<StorageReading> readStorage(const QString& folder) {
    struct statvfs info {};
    if (folder.isEmpty() || ::statvfs(QFile::encodeName(folder).constData(), &info) != 0) return std::nullopt;
    // Counts are in units of `f_frsize`, widened before multiplying: 1000 blocks of 4096 give
    // 4096000 bytes.
    const auto total = static_cast<std::int64_t>(info.f_blocks) * static_cast<std::int64_t>(info.f_frsize);
    if (total < 1) return std::nullopt;
    return StorageReading{static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize), total};
}

}  // namespace zivo::host::desktop_control
