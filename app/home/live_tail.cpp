#include "app/home/live_tail.h"

#include <cmath>
#include <numbers>

namespace zivo::home {

QString liveTail(const QString& text, int limit) {
    const QString collapsed = text.simplified();
    if (collapsed.size() <= limit) return collapsed;
    QString tail = collapsed.right(std::max(0, limit - 1));
    const qsizetype space = tail.indexOf(u' ');
    if (space >= 1 && space <= 15) tail = tail.mid(space + 1);
    return QStringLiteral("…") + tail;
}

double pulseAlpha(double phase) {
    return (std::sin(2 * std::numbers::pi * phase) + 1) / 2 * 0.5 + 0.45;
}

}  // namespace zivo::home
