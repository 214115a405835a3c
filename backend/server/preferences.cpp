/*
 * Keeps the preferences as one JSON object in a file. Reading is lenient: a missing, unreadable or
 * malformed file counts as an empty object, and each switch then falls back to its default.
 * Changes go through `update`, which reads, changes and writes back under a lock. Writing fills a
 * temporary file and renames it over the real one, so a reader sees either the old content or the
 * new, and a failed write throws StorageError.
 */
#include "server/preferences.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "server/failures.h"
#include "text/json.h"

namespace zivo::server {

const std::set<std::string>& switchableSkillIds() {
    static const std::set<std::string> ids = {"notes", "tasks", "apps",      "mac",     "mail",
                                              "web",   "typing", "shortcuts", "devices", "ai"};
    return ids;
}

// Off unless the stored value is exactly true; a string such as "yes" leaves it off.
bool allowPrivateSpeech(const nlohmann::json& preferences) {
    auto it = preferences.find("allow_private_speech");
    return it != preferences.end() && it->is_boolean() && it->get<bool>();
}

// The default is the other way round here: only a stored false turns AI off, so a missing key or a
// 0 means on.
bool aiEnabled(const nlohmann::json& preferences) {
    auto it = preferences.find("ai_enabled");
    return !(it != preferences.end() && it->is_boolean() && !it->get<bool>());
}

// Non-strings and unknown ids are dropped. With `disabled_skills` ["mail", "x", 3] and
// `ai_enabled` false the result is {"ai", "mail"}.
std::set<std::string> disabledSkills(const nlohmann::json& preferences) {
    std::set<std::string> result;
    auto it = preferences.find("disabled_skills");
    if (it != preferences.end() && it->is_array()) {
        for (const auto& item : *it) {
            if (item.is_string() && switchableSkillIds().contains(item.get<std::string>())) {
                result.insert(item.get<std::string>());
            }
        }
    }
    if (!aiEnabled(preferences)) result.insert("ai");
    return result;
}

nlohmann::json parsePreferences(std::string_view text) {
    // The `false` turns off exceptions; a syntax error yields a discarded value instead.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return nlohmann::json::object();
    return value;
}

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {}

nlohmann::json Preferences::read() const {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return nlohmann::json::object();
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return nlohmann::json::object();
    return parsePreferences(text.str());
}

nlohmann::json Preferences::update(const std::function<void(nlohmann::json&)>& change) {
    // Held from the read to the write; otherwise two overlapping updates could start from the same
    // content and one change would be lost. If `change` throws, nothing is written.
    std::lock_guard lock(changeLock_);
    nlohmann::json preferences = read();
    change(preferences);
    write(preferences);
    return preferences;
}

void Preferences::write(const nlohmann::json& preferences) const {
    static std::atomic<unsigned> counter{0};
    // Process id and counter keep concurrent writers on separate names. The file sits in the
    // target's own folder because rename cannot cross file systems.
    const std::filesystem::path temporary =
        file_.parent_path() / ("." + file_.filename().string() + "." + std::to_string(::getpid()) +
                               "." + std::to_string(counter++) + ".tmp");
    const std::string text = text::dumpJson(preferences);

    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw StorageError("cannot write preferences: " + std::string(std::strerror(errno)));
    bool ok = true;
    std::size_t written = 0;
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // A signal arrived before any byte was written, so the same chunk is tried again.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so that the real name does not come to point at content still
    // missing from the disk after a crash.
    ok = ok && ::fsync(fd) == 0;
    // Saved now because `close` may overwrite it.
    const int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temporary.c_str(), file_.c_str()) == 0) {
        ::chmod(file_.c_str(), 0600);
        return;
    }
    const int failure = ok ? errno : savedErrno;
    ::unlink(temporary.c_str());
    throw StorageError("cannot write preferences: " + std::string(std::strerror(failure)));
}

}  // namespace zivo::server
