#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zivo::buddy::assetgen {

struct AssetgenOptions {
    QString out;                   // the asset folder to fill
    std::optional<QString> sheet;  // where to put the contact sheet
};

struct AssetgenOptionsResult {
    std::optional<AssetgenOptions> options;
    QString error;  // the sentence to print when `options` is none
};

// The command line after the program's name: `--out DIR [--sheet FILE.png]`.
AssetgenOptionsResult parseAssetgenOptions(const QStringList& arguments);

}  // namespace zivo::buddy::assetgen
