/*
 * Prints where the buddy and his sign rest on a stage of a given size, without making a widget. A
 * side may be unbounded, in which case a default width or a height derived from the target height
 * stands in for it. The resolved size then goes through the static layout functions of
 * MascotStage, and the results come out as one JSON object.
 */
#include "app/buddy_stage/views/mascot_stage.h"
#include "app/tools/mascot_probe/probe_geometry.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

#include <optional>

namespace zivo::probe {
namespace {

using buddy_stage::MascotStage;
using buddy_stage::MascotStageGeometry;

// A side of W,H: a number above 0, or "unbounded" (none).
std::optional<std::optional<double>> parseSide(const QString& text) {
    // Two layers of optional keep two answers apart: an empty outer one means the text does not
    // read, and a filled outer one holding an empty inner one means the side is unbounded. The
    // explicit inner type matters, as returning nullopt here would report an error.
    if (text == QLatin1String("unbounded")) return std::optional<double>();
    const auto value = parseNumber(text);
    if (!value || !(*value > 0)) return std::nullopt;
    return value;
}

// Where the buddy stands on a stage laid out in the given room.
int runStageGeometry(const ProbeArgs& args) {
    const auto sizeText = args.option(QStringLiteral("--size"));
    if (!args.positional.isEmpty() || !sizeText)
        return fail(QStringLiteral("usage: mascot-probe stage-geometry --size W,H [--target-height T]"));
    const QStringList sides = sizeText->split(QLatin1Char(','));
    // A wrong number of parts leaves both sides empty, so "300" and "1,2,3" end in the same
    // message as a side that does not read.
    const auto w = sides.size() == 2 ? parseSide(sides[0]) : std::nullopt;
    const auto h = sides.size() == 2 ? parseSide(sides[1]) : std::nullopt;
    if (!w || !h) return fail(QStringLiteral("--size is not W,H above 0 or unbounded: ") + *sizeText);
    double target = MascotStageGeometry::kPopupTargetHeight;
    if (const auto text = args.option(QStringLiteral("--target-height"))) {
        const auto value = parseNumber(*text);
        if (!value || !(*value > 0)) return fail(QStringLiteral("--target-height is not a number above 0: ") + *text);
        target = *value;
    }
    // An unbounded height becomes the scene height at the scale where the character is exactly
    // target tall. With a target of twice kCharacterHeight, that is twice kSceneHeight.
    const QSizeF size(w->value_or(MascotStageGeometry::kUnboundedWidth),
                      h->value_or(target / MascotStageGeometry::kCharacterHeight * MascotStageGeometry::kSceneHeight));
    // The target goes into the scale directly. The rectangles below take just the size, so the
    // target reaches them through an unbounded height.
    const double s = MascotStage::scaleIn(size, target);
    const auto rest = MascotStage::restRects(size);
    printJson(Json{
        {"width", size.width()},
        {"height", size.height()},
        {"scaleIn", s},
        {"buddyBox", Json{{"w", MascotStageGeometry::kSceneWidth * s}, {"h", MascotStageGeometry::kSceneHeight * s}}},
        {"sceneRect", rectJson(MascotStage::sceneRect(size))},
        {"restRects", Json{{"body", rectJson(rest.body)}, {"sign", rectJson(rest.sign)}}}});
    return 0;
}

[[maybe_unused]] const bool stageGeometryCommandRegistered =
    registerProbeCommand("stage-geometry", &runStageGeometry, {"--size", "--target-height"});

}  // namespace
}  // namespace zivo::probe
