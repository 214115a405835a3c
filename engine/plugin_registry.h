#pragma once

#include "engine/engine_plugin.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace zivo::engine {

class MessengerEnd;

// The engine's registry of platform plug-ins, each under its own key, kept
// in registration order for the life of the engine.
class PluginRegistry {
public:
    explicit PluginRegistry(MessengerEnd& hostMessenger) : hostMessenger_(hostMessenger) {}

    // Registers the plug-in and lets it set up its channels. A key already in
    // use or a null plug-in is refused.
    bool registerPlugin(const QString& key, std::unique_ptr<EnginePlugin> plugin);
    EnginePlugin* plugin(const QString& key) const;
    template <typename T>
    T* pluginAs(const QString& key) const {
        return dynamic_cast<T*>(plugin(key));
    }
    QStringList keys() const;

private:
    struct Entry {
        QString key;
        std::unique_ptr<EnginePlugin> plugin;
    };
    MessengerEnd& hostMessenger_;
    std::vector<Entry> entries_;
};

}  // namespace zivo::engine
