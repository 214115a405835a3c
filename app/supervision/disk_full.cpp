/*
 * Recognises a full disk from a system error and words it for the user, with an exception that
 * carries both the sentence and the figures.
 */
#include "app/supervision/disk_full.h"

#include <cerrno>

namespace zivo::supervision {

namespace {

constexpr std::uintmax_t kMegabyte = 1000 * 1000;

}  // namespace

QString diskFullSentence(const DiskFull& full) {
    // Rounds up: 1,000,001 bytes give 2 MB, and 0 bytes give 1.
    const std::uintmax_t megabytes = std::max<std::uintmax_t>(1, (full.neededBytes + kMegabyte - 1) / kMegabyte);
    return QStringLiteral("Your disk is full: Zivo needs %1 MB in %2 to start its background helper.")
        .arg(QString::number(megabytes), full.folder);
}

bool isDiskFull(const std::error_code& error) {
    return error.category() == std::system_category() && (error.value() == ENOSPC || error.value() == EDQUOT);
}

// The base is built first, so the sentence is made before `full` is moved from.
DiskFullError::DiskFullError(DiskFull full)
    : std::runtime_error(diskFullSentence(full).toStdString()), full_(std::move(full)) {}

}  // namespace zivo::supervision
