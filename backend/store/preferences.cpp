/*
 * Keeps settings as one JSON object in a file, where update reads, changes and writes under a
 * lock; read takes no lock, since the rename shows it a whole file.
 */
#include "backend/store/preferences.h"

#include <fstream>
#include <sstream>

#include "backend/store/owner_only_file.h"
#include "backend/text/json.h"

namespace zivo::store {

bool allowPrivateSpeech(const nlohmann::json& preferences) {
    auto it = preferences.find("allow_private_speech");
    return it != preferences.end() && it->is_boolean() && it->get<bool>();
}

bool aiEnabled(const nlohmann::json& preferences) {
    auto it = preferences.find("ai_enabled");
    return !(it != preferences.end() && it->is_boolean() && !it->get<bool>());
}

nlohmann::json parsePreferences(std::string_view text) {
    // With exceptions off, a syntax error comes back as a discarded value instead of a throw.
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
    // The lock belongs to this object, so the file's writers must share one Preferences, and
    // change must not call update, which would lock it again. If change throws, nothing is
    // written.
    std::lock_guard lock(changeLock_);
    nlohmann::json preferences = read();
    change(preferences);
    write(preferences);
    return preferences;
}

void Preferences::write(const nlohmann::json& preferences) const {
    writeOwnerOnlyFile(file_, text::dumpJson(preferences));
}

}  // namespace zivo::store
