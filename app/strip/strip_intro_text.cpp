/*
 * Supplies the intro's two texts: a step line picked by the progress, and a greeting put together
 * from the names in the settings.
 */
#include "app/strip/strip_intro_text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zivo::strip {

QString introStep(double progress) {
    static const std::array<QString, 5> kSteps{
        QStringLiteral("Tying my shoelaces…"), QStringLiteral("Sharpening my pencils…"),
        QStringLiteral("Warming up my voice…"), QStringLiteral("Finding sticky notes…"), QStringLiteral("All set!")};
    // Negative and not-a-number progress read as the start.
    const double quarters = std::isnan(progress) ? 0.0 : std::floor(progress * 4);
    // A progress of 0.6 gives floor(2.4) = 2, the voice line, and 1.0 gives 4, the last one.
    // Clamping before the cast keeps the index inside the array for progress below 0 or above 1.
    return kSteps[std::size_t(std::clamp(quarters, 0.0, 4.0))];
}

QString introHello(const BuddySettings& settings) {
    const std::optional<QString>& userName = settings.userName();
    const QString hi = userName && !userName->trimmed().isEmpty() ? QStringLiteral("Hi ") + *userName + QLatin1Char('!')
                                                                  : QStringLiteral("Hi!");
    return hi + QStringLiteral(" I'm ") + settings.name() + QStringLiteral(", your reminder buddy!");
}

}  // namespace zivo::strip
