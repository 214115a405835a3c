#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace zivo::ui {

inline const QString kZivoRoundedFamily = QStringLiteral("ZivoRounded");

// The rounded font files tried in order: the system's rounded face where it
// exists, then Debian's Comfortaa (fonts-comfortaa).
QStringList defaultZivoRoundedFontFiles();

// Registers the first readable file of `files` and makes `ZivoRounded` name
// its family. True once it is available; a failure is remembered nowhere, so
// a later call tries again. Text in `ZivoRounded` before (or without) a load
// falls back to the default font. Needs a GUI application.
bool loadZivoRoundedFont(const QStringList& files = defaultZivoRoundedFontFiles());

// The rounded font at a pixel size (rounded, at least one pixel) and weight.
QFont roundedFont(double size, int weight = QFont::Normal);

// The icon font (Debian's fonts-material-design-icons-iconfont, its filled
// glyphs); empty family when it is missing.
QString materialIconFamily();

// The icon font at a pixel size (rounded, at least one pixel).
QFont iconFont(double size);

}  // namespace zivo::ui
