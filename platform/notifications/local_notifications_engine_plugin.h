#pragma once

#include "engine/engine_plugin.h"
#include "engine/plugin_registry.h"
#include "platform/notifications/local_notifications_plugin.h"

#include <QString>

#include <memory>

namespace zivo::platform {

// The local-notification service as the host registers it on the engine, so
// that the app finds the one instance of the process there.
class LocalNotificationsEnginePlugin final : public engine::EnginePlugin {
public:
    static inline const QString kKey = QStringLiteral("zivo/local_notifications");

    explicit LocalNotificationsEnginePlugin(std::unique_ptr<LocalNotificationsPlugin> plugin)
        : plugin_(std::move(plugin)) {}

    LocalNotificationsPlugin& plugin() { return *plugin_; }

    // The instance registered under kKey, or none.
    static LocalNotificationsPlugin* find(const engine::PluginRegistry& registry) {
        auto* registered = registry.pluginAs<LocalNotificationsEnginePlugin>(kKey);
        return registered != nullptr ? &registered->plugin() : nullptr;
    }

private:
    std::unique_ptr<LocalNotificationsPlugin> plugin_;
};

}  // namespace zivo::platform
