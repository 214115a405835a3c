#pragma once

#include "app/supervision/backend_locations.h"
#include "app/supervision/disk_full.h"
#include "app/supervision/wait_clock.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace zivo::supervision {

// The user's copies of the backend the bundle ships, one folder a version,
// and the wait for room when the disk had none for a copy.
class RuntimeCopy {
public:
    // Copies the shipped backend's folder as a new folder.
    using CopyFolder = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;
    // The bytes free for this user in a folder.
    using FreeSpace = std::function<std::optional<std::uintmax_t>(const std::filesystem::path& folder)>;

    RuntimeCopy(BackendLocations locations, CopyFolder copyFolder, FreeSpace freeSpace, WaitClock clock);

    // The version the bundle ships, when it ships a whole one.
    std::optional<QString> bundledVersion() const;
    // The executable of the copy of `version`, copied first when there is
    // none. Throws DiskFullError when the disk has no room for it.
    QString executable(const QString& version) const;
    // Removes the copies of every other version.
    void removeOthers(const QString& version) const;

    const std::optional<DiskFull>& diskFull() const { return diskFull_; }
    void setDiskFull(std::optional<DiskFull> full) { diskFull_ = std::move(full); }

    // Starts a wait for room, which ends any earlier one.
    int startSpaceWait() { return ++spaceWait_; }
    // Looks every few seconds until there is room for the copy, then makes
    // it; true then. False once `stillWanted` says no, a later wait starts,
    // the disk is no longer said full or the bundle ships no version.
    QCoro::Task<bool> roomAgain(int wait, std::function<bool()> stillWanted);

private:
    BackendLocations locations_;
    CopyFolder copyFolder_;
    FreeSpace freeSpace_;
    WaitClock clock_;
    std::optional<DiskFull> diskFull_;
    int spaceWait_ = 0;
};

}  // namespace zivo::supervision
