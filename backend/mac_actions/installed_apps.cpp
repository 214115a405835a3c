/*
 * Collects the names of installed apps from folders and keeps them for a short time.
 * FolderAppScanner lists the app folders and the desktop entries and merges them into one map,
 * where later names overwrite earlier ones. InstalledAppCache holds a scanner's map under its own
 * mutex, and one process-wide cache serves the free functions. A second mutex guards just the
 * pointer to that cache, so the source can be swapped while other threads are still reading from
 * the old one.
 */
#include "backend/mac_actions/installed_apps.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "backend/mac_actions/tables.h"
#include "backend/text/case_mapping.h"
#include "backend/text/utf8.h"
#include "platform/desktop_entry/desktop_entry.h"

namespace zivo::mac_actions {
namespace fs = std::filesystem;

namespace {

// A desktop entry larger than this is no real one; it is not read.
constexpr std::uintmax_t kMaxDesktopEntryBytes = 1 << 20;

// An unset variable and an empty one look the same to the callers, which apply their defaults to
// both.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Entries of a folder's top level, sorted so that scans are repeatable;
// empty when the folder can't be read.
std::vector<fs::directory_entry> listFolder(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return entries;
    // The error-code forms keep a failing folder from throwing. If reading fails partway, the
    // entries found so far are still returned.
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

std::optional<std::string> readSmallFile(const fs::path& file) {
    std::error_code error;
    // The size is checked before opening, so an oversized file is not loaded into memory. A file
    // of exactly 1048576 bytes still passes.
    const auto size = fs::file_size(file, error);
    if (error || size > kMaxDesktopEntryBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The key ignores case and the last writer wins: adding "Files" and then "files" leaves one entry
// that shows "files". The order of the calls in scan is therefore the order of precedence.
void addName(AppMap& apps, const std::string& name) {
    if (name.empty()) return;
    apps[text::lower(name)] = name;
}

// Builds a new FolderAppScanner for each scan, so a changed HOME or XDG variable takes effect at
// the next scan.
class EnvironmentAppScanner : public AppScanner {
public:
    AppMap scan() const override { return FolderAppScanner::fromEnvironment().scan(); }
};

}  // namespace

FolderAppScanner::FolderAppScanner(std::vector<fs::path> appFolders, std::vector<fs::path> dataFolders)
    : appFolders_(std::move(appFolders)), dataFolders_(std::move(dataFolders)) {}

FolderAppScanner FolderAppScanner::fromEnvironment() {
    const std::string home = environment("HOME");
    std::vector<fs::path> appFolders;
    for (std::string_view folder : APP_FOLDERS) {
        if (folder.starts_with("~/")) {
            if (home.empty()) continue;
            // Both characters of "~/" are cut off. With the slash left in, the right side would be
            // an absolute path and would replace the home folder instead of extending it.
            appFolders.push_back(fs::path(home) / folder.substr(2));
        } else {
            appFolders.emplace_back(folder);
        }
    }
    // Relative paths in these variables are invalid and ignored.
    std::vector<fs::path> dataFolders;
    std::string dataHome = environment("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != '/') {
        dataHome = home.empty() ? std::string() : home + "/.local/share";
    }
    // Goes in first because the list runs from most to least important; scan relies on that order.
    if (!dataHome.empty()) dataFolders.emplace_back(dataHome);
    std::string dataDirs = environment("XDG_DATA_DIRS");
    if (dataDirs.empty()) dataDirs = "/usr/local/share/:/usr/share/";
    std::size_t pos = 0;
    // Splits at colons and reads the last piece too. Empty pieces, as in "/a::/b", are dropped
    // along with relative ones.
    while (pos <= dataDirs.size()) {
        std::size_t end = dataDirs.find(':', pos);
        if (end == std::string::npos) end = dataDirs.size();
        const std::string dir = dataDirs.substr(pos, end - pos);
        if (!dir.empty() && dir.front() == '/') dataFolders.emplace_back(dir);
        pos = end + 1;
    }
    return FolderAppScanner(std::move(appFolders), std::move(dataFolders));
}

AppMap FolderAppScanner::scan() const {
    AppMap apps;
    for (const fs::path& folder : appFolders_) {
        for (const auto& entry : listFolder(folder)) {
            const std::string file = entry.path().filename().string();
            // The size test leaves out an entry called just ".app", which would have an empty
            // name.
            if (file.size() > 4 && file.ends_with(".app")) {
                addName(apps, text::sanitizeUtf8(file.substr(0, file.size() - 4)));
            }
        }
    }
    // A desktop entry's id is its file name; the same id in a more important
    // data folder replaces (or, when hidden, removes) the others.
    std::set<std::string> seenIds;
    std::vector<std::vector<std::string>> namesByFolder;
    for (const fs::path& data : dataFolders_) {
        std::vector<std::string> names;
        for (const auto& entry : listFolder(data / "applications")) {
            const std::string id = entry.path().filename().string();
            // The id is recorded before the file is read. An entry that is unreadable or yields no
            // app thus still blocks the same id in the less important folders that follow.
            if (!id.ends_with(".desktop") || !seenIds.insert(id).second) continue;
            const auto content = readSmallFile(entry.path());
            if (!content) continue;
            if (const auto app = platform::readDesktopEntry(*content)) names.push_back(text::sanitizeUtf8(app->name));
        }
        namesByFolder.push_back(std::move(names));
    }
    // Different ids can share a name, so the folders are added in reverse and the most important
    // is written last. If the first folder says "Files" and the second "files", "Files" stays.
    for (auto it = namesByFolder.rbegin(); it != namesByFolder.rend(); ++it) {
        for (const std::string& name : *it) addName(apps, name);
    }
    return apps;
}

InstalledAppCache::InstalledAppCache(std::shared_ptr<const AppScanner> scanner, Clock clock)
    : scanner_(std::move(scanner)), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
}

// The lock is held during the scan, so threads that arrive meanwhile wait and share its result
// instead of scanning again. The age counts from the start of the scan: at 59 seconds the map is
// kept, at 60 it is read anew. Callers get their own copy.
AppMap InstalledAppCache::apps() {
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    if (!filled_ || now - madeAt_ >= kLifetime) {
        apps_ = scanner_ ? scanner_->scan() : AppMap{};
        madeAt_ = now;
        filled_ = true;
    }
    return apps_;
}

void InstalledAppCache::reset() {
    std::lock_guard lock(mutex_);
    filled_ = false;
    apps_.clear();
}

namespace {

std::mutex& globalMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to the shared pointer itself, so callers must hold globalMutex while they
// use it.
std::shared_ptr<InstalledAppCache>& globalCache() {
    static std::shared_ptr<InstalledAppCache> cache =
        std::make_shared<InstalledAppCache>(std::make_shared<EnvironmentAppScanner>());
    return cache;
}

// Returns a copy of the pointer, which keeps the cache alive if setAppScanner replaces it
// meanwhile. The global lock is released before any scan starts.
std::shared_ptr<InstalledAppCache> currentCache() {
    std::lock_guard lock(globalMutex());
    return globalCache();
}

}  // namespace

AppMap installedApps() {
    return currentCache()->apps();
}

std::vector<std::string> installedAppNames() {
    std::vector<std::string> names;
    for (const auto& [key, name] : installedApps()) names.push_back(name);
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return text::lower(a) < text::lower(b); });
    return names;
}

void resetInstalledAppsCache() {
    currentCache()->reset();
}

// The new cache starts unfilled, which is what resets the kept map. Calls already working on the
// old cache finish with the old source.
void setAppScanner(std::shared_ptr<const AppScanner> scanner) {
    if (!scanner) scanner = std::make_shared<EnvironmentAppScanner>();
    auto cache = std::make_shared<InstalledAppCache>(std::move(scanner));
    std::lock_guard lock(globalMutex());
    globalCache() = std::move(cache);
}

}  // namespace zivo::mac_actions
