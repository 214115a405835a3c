#pragma once
// Installed apps: the top level of the app folders (entries named
// "<name>.app") plus, on Linux, the desktop entries of the XDG data folders
// ("applications/*.desktop" under XDG_DATA_HOME and XDG_DATA_DIRS, those
// hidden or not to be displayed left out).
//
// The folders are read at most once every 60 seconds; the map is shared by
// every request and safe to use from several threads.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zivo::mac_actions {

// Lower-case name -> app name as installed.
using AppMap = std::map<std::string, std::string>;

// Where installed apps come from; tests put a fixed list in its place.
class AppScanner {
public:
    virtual ~AppScanner() = default;
    virtual AppMap scan() const = 0;
};

// Reads the folders of this machine. Unreadable or missing folders are
// skipped. When names collide (ignoring case) a later source wins: the app
// folders in their order, then the desktop entries from the least to the
// most important data folder.
class FolderAppScanner : public AppScanner {
public:
    FolderAppScanner(std::vector<std::filesystem::path> appFolders, std::vector<std::filesystem::path> dataFolders);
    // The app folders with "~" as $HOME, and the XDG data folders from
    // $XDG_DATA_HOME (default ~/.local/share) and $XDG_DATA_DIRS (default
    // /usr/local/share:/usr/share), read from the environment when called.
    static FolderAppScanner fromEnvironment();

    AppMap scan() const override;

    const std::vector<std::filesystem::path>& appFolders() const { return appFolders_; }
    // Most important first.
    const std::vector<std::filesystem::path>& dataFolders() const { return dataFolders_; }

private:
    std::vector<std::filesystem::path> appFolders_;
    std::vector<std::filesystem::path> dataFolders_;
};

// A scanner's answer kept for 60 seconds.
class InstalledAppCache {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds kLifetime{60};

    explicit InstalledAppCache(std::shared_ptr<const AppScanner> scanner, Clock clock = nullptr);

    AppMap apps();
    void reset();

private:
    std::mutex mutex_;
    std::shared_ptr<const AppScanner> scanner_;
    Clock clock_;
    bool filled_ = false;
    std::chrono::steady_clock::time_point madeAt_{};
    AppMap apps_;
};

// The process-wide installed apps (`installed_apps`).
AppMap installedApps();

// The process-wide installed apps' names, sorted ignoring case.
std::vector<std::string> installedAppNames();

// Forget the kept map, so the next call reads the folders again.
void resetInstalledAppsCache();

// Use another source for the process-wide map (nullptr: this machine's
// folders, read from the environment at each scan). Also resets the cache.
void setAppScanner(std::shared_ptr<const AppScanner> scanner);

}  // namespace zivo::mac_actions
