/*
 * Turns the text of the desktop options into the values a DeliveryHarness is built with. numbers
 * does the parsing for the display and the home, and readDesktopOptions joins the two through the
 * display's id. turnRunnerOff works later in the sequence, on a harness that already exists, by
 * changing its stored settings.
 */
#include "app/tools/delivery_probe/desktop_options.h"

#include "testing/qt/qt_test_support.h"

#include <cmath>

namespace zivo::probe {

namespace {

// The host's display list: one main display.
std::optional<engine::EncodableValue> displayAnswer(const QString& text) {
    const auto v = numbers(text, 7, 8);
    // The id travels as an integer, so 2 is accepted and 1.5 is refused rather than cut down to 1.
    if (!v || std::trunc((*v)[0]) != (*v)[0]) return std::nullopt;
    engine::EncodableMap display{{"id", static_cast<std::int64_t>((*v)[0])},
                                 {"w", (*v)[1]},
                                 {"h", (*v)[2]},
                                 {"vx", (*v)[3]},
                                 {"vy", (*v)[4]},
                                 {"vw", (*v)[5]},
                                 {"vh", (*v)[6]},
                                 {"main", true}};
    // The eighth number is optional. Without it the key is left out of the map instead of being
    // sent as zero.
    if (v->size() == 8) display.set("mmWidth", (*v)[7]);
    return engine::EncodableList{display};
}

}  // namespace

std::optional<std::vector<double>> numbers(const QString& text, std::size_t min, std::size_t max) {
    std::vector<double> out;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const double value = part.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value)) return std::nullopt;
        out.push_back(value);
    }
    if (out.size() < min || out.size() > max) return std::nullopt;
    return out;
}

std::optional<QString> readDesktopOptions(const ProbeArgs& args, delivery::testing::DeliveryHarness::Options& options) {
    const std::optional<QString> display = args.option(QStringLiteral("--display"));
    const std::optional<QString> home = args.option(QStringLiteral("--home"));
    if (display.has_value() != home.has_value()) return QStringLiteral("--display and --home go together");
    // nullopt means nothing was refused. With neither option given, the harness options are left
    // as they came.
    if (!display) return std::nullopt;
    const auto displays = displayAnswer(*display);
    const auto fractions = numbers(*home, 2, 2);
    if (!displays || !fractions) return QStringLiteral("--display ID,W,H,VX,VY,VW,VH[,MMWIDTH] --home FX,FY");
    // The saved home is on that display.
    const engine::EncodableValue id = *(*displays->asList())[0].asMap()->find(QStringLiteral("id"));
    // Written after both texts have parsed, so a refusal leaves the options unchanged.
    options.displays = *displays;
    options.home = engine::EncodableMap{{"displayId", id}, {"fx", (*fractions)[0]}, {"fy", (*fractions)[1]}};
    return std::nullopt;
}

void turnRunnerOff(delivery::testing::DeliveryHarness& harness) {
    BuddySettings::Changes changes;
    changes.showRunner = false;
    zivo::testing::runTask(
        harness.store().settings().update([&](const BuddySettings& settings) { return settings.copyWith(changes); }));
}

}  // namespace zivo::probe
