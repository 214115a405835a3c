/*
 * Prints the geometry of the listening wave: the ear's point, the rectangle beside it and the bars
 * inside. The area, ear, x and ground are required, while level and time fall back to zero. The
 * values are checked first; then the rectangle is computed and the bars are derived from it, so a
 * change in placement moves both.
 */
#include "app/buddy_stage/presence_geometry.h"
#include "app/tools/mascot_probe/overlay_values.h"
#include "app/tools/mascot_probe/probe_geometry.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

#include <optional>

namespace zivo::probe {
namespace {

using buddy_stage::ListeningEar;

// Where the listening wave goes beside the buddy's ear, and its five bars.
int runListeningWave(const ProbeArgs& args) {
    const auto areaText = args.option(QStringLiteral("--area"));
    const auto earText = args.option(QStringLiteral("--ear"));
    const auto xText = args.option(QStringLiteral("--x"));
    const auto groundText = args.option(QStringLiteral("--ground"));
    if (!args.positional.isEmpty() || !areaText || !earText || !xText || !groundText)
        return fail(
            QStringLiteral("usage: mascot-probe listening-wave --area X,Y,W,H --ear characterLeft|characterRight "
                           "--x X --ground Y [--level L] [--time T]"));
    const auto area = parseRect(*areaText);
    if (!area) return fail(QStringLiteral("--area is not X,Y,W,H: ") + *areaText);
    std::optional<ListeningEar> ear;
    // Compares the text with the names the ears themselves give, so the spelling is kept in one
    // place. The match is exact, and no match leaves ear empty for the check below.
    for (const auto e : {ListeningEar::characterLeft, ListeningEar::characterRight})
        if (buddy_stage::listeningEarName(e) == *earText) ear = e;
    if (!ear) return fail(QStringLiteral("--ear is not characterLeft or characterRight: ") + *earText);
    const auto x = parseNumber(*xText);
    const auto ground = parseNumber(*groundText);
    // Both values share one message, so it does not tell which of them failed to read.
    if (!x || !ground) return fail(QStringLiteral("--x and --ground are numbers"));
    double level = 0, time = 0;
    // Pairs each option with the address of its variable, so both go through the same parsing and
    // error text. With --level 0.5 alone, level becomes 0.5 and time stays 0.
    for (const auto& [name, field] : {std::pair{"--level", &level}, std::pair{"--time", &time}}) {
        if (const auto text = args.option(QString::fromLatin1(name))) {
            const auto value = parseNumber(*text);
            if (!value) return fail(QString::fromLatin1(name) + QStringLiteral(" is not a number: ") + *text);
            *field = *value;
        }
    }
    const QRectF rect = buddy_stage::listeningWaveRect(*area, *ear, *x, *ground);
    Json bars = Json::array();
    // The bars keep the order in which they are returned, and each is written in the same form as
    // the enclosing rectangle.
    for (const QRectF& bar : buddy_stage::listeningWaveBars(rect, level, time)) bars.push_back(rectJson(bar));
    // Takes no area, unlike the rectangle, so the point depends only on the ear, x and ground.
    const QPointF point = buddy_stage::listeningEarPoint(*ear, *x, *ground);
    printJson(Json{{"ear", Json{{"x", point.x()}, {"y", point.y()}}}, {"rect", rectJson(rect)}, {"bars", bars}});
    return 0;
}

[[maybe_unused]] const bool listeningWaveCommandRegistered = registerProbeCommand(
    "listening-wave", &runListeningWave, {"--area", "--ear", "--x", "--ground", "--level", "--time"});

}  // namespace
}  // namespace zivo::probe
