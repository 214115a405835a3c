/*
 * Works out how large a bubble is and where it sits for a given area and anchor, then prints both
 * as one JSON object. Options are parsed first, each failure ending the command with its own
 * message. The size is either given or measured from the content, and the placement is computed
 * from that size. The typing dots depend on the time alone and are added last.
 */
#include "app/buddy_stage/presence_geometry.h"
#include "app/buddy_stage/views/presence_drawing.h"
#include "app/tools/mascot_probe/gui_app.h"
#include "app/tools/mascot_probe/overlay_values.h"
#include "app/tools/mascot_probe/probe_geometry.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

using buddy_stage::PresenceBubbleContent;

// A bubble's size and where it goes beside the buddy, with its typing dots.
int runBubble(const ProbeArgs& args) {
    const auto areaText = args.option(QStringLiteral("--area"));
    const auto anchorText = args.option(QStringLiteral("--anchor"));
    if (!args.positional.isEmpty() || !areaText || !anchorText)
        return fail(
            QStringLiteral("usage: mascot-probe bubble --area X,Y,W,H --anchor X,Y [--size W,H] [--text TEXT] "
                           "[--dots] [--thought] [--time T]"));
    const auto area = parseRect(*areaText);
    if (!area) return fail(QStringLiteral("--area is not X,Y,W,H: ") + *areaText);
    const auto anchor = parsePoint(*anchorText);
    if (!anchor) return fail(QStringLiteral("--anchor is not X,Y: ") + *anchorText);
    // Stays 0 without --time. The value reaches only the typing dots, so without --dots it is
    // still checked but changes nothing in the output.
    double time = 0;
    if (const auto text = args.option(QStringLiteral("--time"))) {
        const auto value = parseNumber(*text);
        if (!value) return fail(QStringLiteral("--time is not a number: ") + *text);
        time = *value;
    }
    // A missing --text becomes an empty string. When --size is given, the text and the thought
    // flag have no effect on the result, since only the measuring reads them.
    const PresenceBubbleContent content{.mood = buddy_stage::PresenceMood::talking,
                                        .text = args.option(QStringLiteral("--text")).value_or(QString()),
                                        .dots = args.flag(QStringLiteral("--dots")),
                                        .thought = args.flag(QStringLiteral("--thought"))};
    QSizeF size;
    if (const auto text = args.option(QStringLiteral("--size"))) {
        const auto given = parseOverlaySize(*text);
        if (!given) return fail(QStringLiteral("--size is not W,H: ") + *text);
        size = *given;
    } else {
        // The GUI application has to exist before the bubble is measured. A given --size skips
        // both steps.
        ensureGuiApp();
        size = buddy_stage::presenceBubbleSize(content);
    }
    const auto placement = buddy_stage::placeBubble(size, *area, *anchor);
    Json out{{"size", Json{{"w", size.width()}, {"h", size.height()}}},
             {"placement", Json{{"rect", rectJson(placement.rect)},
                                {"side", json::fromQString(buddy_stage::bubbleSideName(placement.side))},
                                {"tail", pointJson(placement.tail)}}}};
    // Without --dots the key is left out altogether, rather than printed as an empty array.
    if (content.dots) {
        Json dots = Json::array();
        for (const auto& dot : buddy_stage::typingDots(time))
            dots.push_back(Json{{"raise", dot.raise}, {"opacity", dot.opacity}});
        out["dots"] = dots;
    }
    printJson(out);
    return 0;
}

[[maybe_unused]] const bool bubbleCommandRegistered = registerProbeCommand(
    "bubble", &runBubble, {"--area", "--anchor", "--size", "--text", "--time"}, {"--dots", "--thought"});

}  // namespace
}  // namespace zivo::probe
