/*
 * Works out where a home spot puts the buddy on a single display and prints the layout with its
 * log line. The display and the home arrive as comma-separated text, which numbers splits into
 * fields that may be empty; the callers then decide how many fields there must be and which may
 * stay empty. The checked values go through HomeSpotGeometry, and the JSON helpers write out the
 * result, with null for no layout.
 */
#include "app/home_spot/home_spot_geometry.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

#include <cmath>
#include <vector>

namespace zivo::probe {
namespace {

using desktop::BuddyDisplay;
using home_spot::HomeSpot;
using home_spot::HomeSpotGeometry;
using home_spot::HomeSpotLayout;

const char* const kUsage = "usage: mascot-probe home --display ID,W,H,VX,VY,VW,VH,MMWIDTH --home FX,FY";

// Comma-separated finite numbers; an empty field is none (only where allowed).
std::optional<std::vector<std::optional<double>>> numbers(const QString& text) {
    // "1,,3" gives 1, nothing, 3. Empty text gives one empty field rather than an empty list, so
    // callers have to check presence as well as the count.
    std::vector<std::optional<double>> values;
    for (const QString& part : text.split(QLatin1Char(','))) {
        if (part.trimmed().isEmpty()) {
            values.emplace_back();
            continue;
        }
        bool ok = false;
        const double value = part.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value)) return std::nullopt;
        values.emplace_back(value);
    }
    return values;
}

// Looks at the first count fields only; count must not exceed the size, so callers test the size
// first.
bool allPresent(const std::vector<std::optional<double>>& values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!values[i]) return false;
    }
    return true;
}

// ID,W,H,VX,VY,VW,VH and an optional physical width in millimetres; the only
// display is the main one.
std::optional<BuddyDisplay> readDisplay(const QString& text) {
    const auto values = numbers(text);
    // For example "1,1440,900,0,25,1440,875" has seven fields: id 1, a size of 1440 by 900, and a
    // visible area at 0,25 of 1440 by 875. Only the eighth field may be empty.
    if (!values || values->size() < 7 || values->size() > 8 || !allPresent(*values, 7)) return std::nullopt;
    const auto& v = *values;
    // The id must be whole: 2.0 reads as 2, while 1.5 is refused because it truncates to 1.
    if (std::trunc(*v[0]) != *v[0]) return std::nullopt;
    // A trailing comma makes an empty eighth field, which gives no physical width, just as leaving
    // the field out does.
    return BuddyDisplay{static_cast<std::int64_t>(*v[0]), QSizeF(*v[1], *v[2]), QRectF(*v[3], *v[4], *v[5], *v[6]),
                        v.size() == 8 ? v[7] : std::nullopt, true};
}

Json point(QPointF p) {
    return Json{{"x", p.x()}, {"y", p.y()}};
}

Json rect(const QRectF& r) {
    return Json{{"x", r.x()}, {"y", r.y()}, {"w", r.width()}, {"h", r.height()}};
}

Json layoutJson(const HomeSpotLayout& layout) {
    const BuddyDisplay& d = layout.display;
    Json display{{"id", d.id},
                 {"w", d.size.width()},
                 {"h", d.size.height()},
                 {"vx", d.visible.x()},
                 {"vy", d.visible.y()},
                 {"vw", d.visible.width()},
                 {"vh", d.visible.height()},
                 {"mmWidth", d.mmWidth ? Json(*d.mmWidth) : Json(nullptr)},
                 {"main", d.main}};
    return Json{{"display", std::move(display)},
                {"feet", point(layout.feet)},
                {"window", rect(layout.window)},
                {"roam", Json{{"min", layout.roam.min}, {"max", layout.roam.max}}},
                {"homeX", layout.homeX}};
}

int runHome(const ProbeArgs& args) {
    const auto displayText = args.option(QStringLiteral("--display"));
    const auto homeText = args.option(QStringLiteral("--home"));
    if (!args.positional.isEmpty() || !displayText || !homeText) return fail(QString::fromLatin1(kUsage));
    const auto display = readDisplay(*displayText);
    if (!display) return fail(QStringLiteral("--display is not ID,W,H,VX,VY,VW,VH[,MMWIDTH]: ") + *displayText);
    const auto fractions = numbers(*homeText);
    // The order matters: the list must exist and hold two fields before allPresent looks at them,
    // and both must be present before they are dereferenced below.
    if (!fractions || fractions->size() != 2 || !allPresent(*fractions, 2))
        return fail(QStringLiteral("--home is not FX,FY: ") + *homeText);

    // The home takes the id of the display just read, so the two always refer to the same display.
    const HomeSpot home{display->id, *(*fractions)[0], *(*fractions)[1]};
    const auto layout = HomeSpotGeometry::layout(home, {*display});
    Json out = Json::object();
    // A missing layout is a normal answer with exit code 0, and the log line is made from the same
    // optional in either case.
    out["layout"] = layout ? layoutJson(*layout) : Json(nullptr);
    out["log"] = json::fromQString(home_spot::homeLogLine(layout));
    printJson(out);
    return 0;
}

[[maybe_unused]] const bool homeCommandRegistered = registerProbeCommand("home", &runHome, {"--display", "--home"});

}  // namespace
}  // namespace zivo::probe
