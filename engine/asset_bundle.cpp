/*
 * Turns asset keys into bytes or text; loadText goes through the virtual load, so both bundles
 * share one UTF-8 decoding step.
 */
#include "engine/asset_bundle.h"

#include <QFile>

namespace zivo::engine {

std::optional<QString> AssetBundle::loadText(const QString& key) {
    const auto bytes = load(key);
    // An empty asset still holds a value here, so it yields an empty string, not nothing.
    if (!bytes) return std::nullopt;
    return QString::fromUtf8(*bytes);
}

AssetBundle& AssetBundle::root() {
    static QtResourceAssetBundle bundle;
    return bundle;
}

std::optional<QByteArray> QtResourceAssetBundle::load(const QString& key) {
    QFile file(QStringLiteral(":/") + key);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

std::optional<QByteArray> MemoryAssetBundle::load(const QString& key) {
    const auto found = assets_.constFind(key);
    if (found == assets_.cend()) return std::nullopt;
    return *found;
}

}  // namespace zivo::engine
