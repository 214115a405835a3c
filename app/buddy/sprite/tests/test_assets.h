#pragma once

#include "engine/asset_bundle.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <map>
#include <optional>

namespace zivo::buddy {

// A PNG of one colour; the colour can tell in a recording which image was drawn.
inline QByteArray png(QSize size = QSize(4, 4), QRgb colour = qRgba(10, 20, 30, 255)) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An in-memory bundle that counts the reads of every key.
class CountingBundle final : public engine::MemoryAssetBundle {
public:
    std::optional<QByteArray> load(const QString& key) override {
        ++reads[key];
        return MemoryAssetBundle::load(key);
    }
    std::map<QString, int> reads;
};

}  // namespace zivo::buddy
