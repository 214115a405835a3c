#pragma once

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace zivo::testing {

// The buddy's texts are drawn in DejaVu Sans (Debian's fonts-dejavu-core).
// Registering the file itself, rather than trusting the machine's font
// configuration, makes pictures the same on every machine. Needs a
// QGuiApplication; answers the registered family, empty when the file is
// missing.
inline QString registerDejaVuSans() {
    static const QString family = [] {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

}  // namespace zivo::testing
