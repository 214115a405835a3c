#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <utility>
#include <vector>

namespace zivo::buddy::assetgen {

// Everything the generator makes, in memory: the files of the asset folder by
// their path inside it (frames and faces as "NAME.png", the rig as
// "rig/rig.json" and "rig/NAME.png", and "manifest.json" with the geometry
// measured on the pictures), and the contact sheet. The same program makes the
// same bytes: nothing reads a clock, a random source or a font.
struct AssetSet {
    std::vector<std::pair<QString, QByteArray>> files;
    QImage sheet;

    const QByteArray* file(const QString& path) const;
};

AssetSet generateAssets();

}  // namespace zivo::buddy::assetgen
