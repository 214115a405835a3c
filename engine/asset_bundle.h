#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace zivo::engine {

// The assets that ship with the program, read by key ("assets/mascot/boy/run_01.png").
// Reads happen on the thread that owns the bundle.
class AssetBundle {
public:
    virtual ~AssetBundle() = default;
    // The asset's bytes; nothing when there is no such asset.
    virtual std::optional<QByteArray> load(const QString& key) = 0;
    // The asset as UTF-8 text.
    std::optional<QString> loadText(const QString& key);

    // The program's own assets: its Qt resources, key K at ":/K".
    static AssetBundle& root();
};

class QtResourceAssetBundle final : public AssetBundle {
public:
    std::optional<QByteArray> load(const QString& key) override;
};

// Assets held in memory, for tests and tools.
class MemoryAssetBundle : public AssetBundle {
public:
    void put(const QString& key, QByteArray bytes) { assets_.insert(key, std::move(bytes)); }
    void remove(const QString& key) { assets_.remove(key); }
    std::optional<QByteArray> load(const QString& key) override;

private:
    QHash<QString, QByteArray> assets_;
};

}  // namespace zivo::engine
