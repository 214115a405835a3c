/*
 * Registers font files with Qt and builds fonts from the families they contain. The rounded font
 * goes by a fixed alias that a substitution points to the loaded family, so `roundedFont` works
 * before and after loading. The icon font is registered on first use and named by its real family.
 */
#include "app/ui/fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace zivo::ui {

namespace {

// Set on success only; from then on `loadZivoRoundedFont` ignores the files it is given.
bool fontLoaded = false;

QString registerFile(const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return {};
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

}  // namespace

QStringList defaultZivoRoundedFontFiles() {
    return {QStringLiteral("/System/Library/Fonts/SFNSRounded.ttf"),
            QStringLiteral("/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf")};
}

bool loadZivoRoundedFont(const QStringList& files) {
    if (fontLoaded) return true;
    for (const QString& path : files) {
        const QString family = registerFile(path);
        if (family.isEmpty()) continue;
        // Inserting adds to the alias's list of substitutes, so the list is emptied first to leave
        // this family alone in it.
        QFont::removeSubstitutions(kZivoRoundedFamily);
        QFont::insertSubstitution(kZivoRoundedFamily, family);
        fontLoaded = true;
        return true;
    }
    return false;
}

QFont roundedFont(double size, int weight) {
    QFont font(kZivoRoundedFamily);
    font.setPixelSize(std::max(1, qRound(size)));
    font.setWeight(QFont::Weight(weight));
    return font;
}

QString materialIconFamily() {
    // Evaluated once per process, so an empty result from a missing file is kept too.
    static const QString family = registerFile(
        QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
    return family;
}

QFont iconFont(double size) {
    QFont font(materialIconFamily());
    font.setPixelSize(std::max(1, qRound(size)));
    return font;
}

}  // namespace zivo::ui
