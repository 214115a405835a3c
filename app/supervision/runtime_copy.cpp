#include "app/supervision/runtime_copy.h"

#include "app/supervision/backend_version.h"
#include "app/supervision/folder_copy.h"

#include <QFile>
#include <QFileInfo>

namespace zivo::supervision {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// How often a full disk is looked at again for room for the backend.
constexpr WaitClock::Duration kSpaceLook = 2s;

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

fs::path pathOf(const QString& text) {
    return fs::path(QFile::encodeName(text).toStdString());
}

}  // namespace

RuntimeCopy::RuntimeCopy(BackendLocations locations, CopyFolder copyFolder, FreeSpace freeSpace, WaitClock clock)
    : locations_(std::move(locations)),
      copyFolder_(std::move(copyFolder)),
      freeSpace_(std::move(freeSpace)),
      clock_(clock) {}

std::optional<QString> RuntimeCopy::bundledVersion() const {
    if (!QFileInfo(locations_.versionFile).isFile() || !QFileInfo(locations_.bundledExecutable()).isFile())
        return std::nullopt;
    const QString text = readText(locations_.versionFile).trimmed();
    if (!isShippedVersionText(text)) return std::nullopt;
    return text;
}

QString RuntimeCopy::executable(const QString& version) const {
    const QString executable = locations_.installedExecutable(version);
    if (QFileInfo::exists(executable)) return executable;
    // Copied into a staging folder first and renamed into place, so a copy
    // cut short is never taken for a finished one; a copy that failed is
    // removed, so it keeps no space.
    const fs::path staging = pathOf(locations_.stagingFolder(version));
    const fs::path bundled = pathOf(locations_.bundledDir);
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    try {
        fs::create_directories(staging);
        const fs::path copy = staging / "zivo-backend";
        copyFolder_(bundled, copy);
        const fs::path installed = pathOf(locations_.installedFolder(version));
        fs::remove_all(installed);
        fs::rename(staging, installed);
    } catch (const fs::filesystem_error& error) {
        fs::remove_all(staging, ignored);
        if (isDiskFull(error.code())) throw DiskFullError({filesSize(bundled), locations_.supportDir});
        throw fs::filesystem_error("Could not copy the backend", error.path1(), error.code());
    }
    return executable;
}

void RuntimeCopy::removeOthers(const QString& version) const {
    std::error_code error;
    const fs::path runtime = pathOf(locations_.runtimeDir);
    if (!fs::is_directory(runtime, error)) return;
    for (const auto& entry : fs::directory_iterator(runtime, error)) {
        std::error_code ignored;
        if (!entry.is_directory(ignored) || entry.is_symlink(ignored)) continue;
        if (QFile::decodeName(QByteArray::fromStdString(entry.path().filename().string())) == version) continue;
        fs::remove_all(entry.path(), ignored);
    }
}

QCoro::Task<bool> RuntimeCopy::roomAgain(int wait, std::function<bool()> stillWanted) {
    for (;;) {
        co_await clock_.sleep(kSpaceLook);
        if (!stillWanted() || wait != spaceWait_ || !diskFull_) co_return false;
        const std::optional<QString> version = bundledVersion();
        if (!version) co_return false;
        const std::optional<std::uintmax_t> free = freeSpace_(pathOf(diskFull_->folder));
        if (free && *free < diskFull_->neededBytes) continue;
        // The copy is tried quietly; the start follows once it is made.
        try {
            executable(*version);
        } catch (const DiskFullError&) {
            continue;
        } catch (const std::exception&) {
            // The start tries again and says why.
        }
        co_return true;
    }
}

}  // namespace zivo::supervision
