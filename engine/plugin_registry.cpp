/*
 * Keeps plug-ins in a vector searched from the front, so keys() follows registration order.
 */
#include "engine/plugin_registry.h"

#include "engine/binary_messenger.h"

namespace zivo::engine {

bool PluginRegistry::registerPlugin(const QString& key, std::unique_ptr<EnginePlugin> plugin) {
    // The this-> is needed because the parameter hides the lookup method.
    if (!plugin || key.isEmpty() || this->plugin(key) != nullptr) {
        return false;
    }
    // Runs before the entry is stored, so a lookup of this key from inside it gives null.
    plugin->registerWith(hostMessenger_);
    entries_.push_back(Entry{key, std::move(plugin)});
    return true;
}

EnginePlugin* PluginRegistry::plugin(const QString& key) const {
    for (const auto& entry : entries_) {
        if (entry.key == key) {
            return entry.plugin.get();
        }
    }
    return nullptr;
}

QStringList PluginRegistry::keys() const {
    QStringList result;
    for (const auto& entry : entries_) {
        result << entry.key;
    }
    return result;
}

}  // namespace zivo::engine
