/*
 * Runs one carry of the buddy from a script and prints its phases and state as JSON. The options
 * describe the overlay, the strip and the pick-up, from which the drag is built once; each script
 * step then acts on that same drag. Ticking advances time, moving and releasing pass on the
 * pointer, and printing dumps the full state. Phase changes are found by comparing the length of
 * the drag's history before and after a step.
 */
#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy_stage/buddy_drag.h"
#include "app/buddy_stage/views/dangle_hand.h"
#include "app/tools/mascot_probe/overlay_values.h"
#include "app/tools/mascot_probe/probe_script.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

using buddy_stage::BuddyDrag;

Json phaseJson(buddy_stage::DragPhase phase) {
    return json::fromQString(buddy_stage::dragPhaseName(phase));
}

// Velocities go through the same point converter as positions, so they appear as points too.
// "step" is the command's own tick count, whereas the age and phase time come from the drag.
Json dragJson(int step, const BuddyDrag& drag) {
    return Json{{"step", step},
                {"phase", phaseJson(drag.phase())},
                {"age", drag.age()},
                {"phaseTime", drag.phaseTime()},
                {"target", pointJson(drag.target())},
                {"pivot", pointJson(drag.pivot())},
                {"feet", pointJson(drag.feet())},
                {"floor", drag.floor()},
                {"angle", drag.angle()},
                {"spin", drag.spin()},
                {"handVelocity", pointJson(drag.handVelocity())},
                {"fallVelocity", pointJson(drag.fallVelocity())},
                {"state", json::fromQString(buddy::mascotStateName(drag.state()))},
                {"emotion", json::fromQString(buddy::mascotEmotionName(drag.emotion()))},
                {"squash", drag.squash()},
                {"length", drag.length()}};
}

// One carry as the strip view makes it, stepped by hand.
int runDrag(const ProbeArgs& args) {
    const auto overlayText = args.option(QStringLiteral("--overlay"));
    const auto stripText = args.option(QStringLiteral("--strip"));
    const auto pointerText = args.option(QStringLiteral("--pointer"));
    if (!args.positional.isEmpty() || !overlayText || !stripText || !pointerText)
        return fail(
            QStringLiteral("usage: mascot-probe drag --overlay W,H --strip X,Y,W,H --pointer X,Y "
                           "[--strip-x X] [--character C | --hand X,Y]"));
    const auto overlay = parseOverlaySize(*overlayText);
    if (!overlay) return fail(QStringLiteral("--overlay is not W,H, neither negative: ") + *overlayText);
    const auto strip = parseRect(*stripText);
    if (!strip) return fail(QStringLiteral("--strip is not X,Y,W,H with W and H not negative: ") + *stripText);
    const auto pointer = parsePoint(*pointerText);
    if (!pointer) return fail(QStringLiteral("--pointer is not X,Y: ") + *pointerText);
    // Left empty when --strip-x is absent and passed on that way, so the choice of start is then
    // up to fromStrip.
    std::optional<double> stripX;
    if (const auto text = args.option(QStringLiteral("--strip-x"))) {
        stripX = parseNumber(*text);
        if (!stripX) return fail(QStringLiteral("--strip-x is not a number: ") + *text);
    }
    const auto characterText = args.option(QStringLiteral("--character"));
    const auto handText = args.option(QStringLiteral("--hand"));
    // Refused because the hand point would silently override the one belonging to the character.
    if (characterText && handText) return fail(QStringLiteral("give --character or --hand, not both"));
    // The girl is the default. The character is used for nothing but choosing the hand point, so
    // with --hand it plays no part.
    auto character = buddy::MascotCharacter::girl;
    if (characterText) {
        if (*characterText == QLatin1String("boy")) {
            character = buddy::MascotCharacter::boy;
        } else if (*characterText != QLatin1String("girl")) {
            return fail(QStringLiteral("--character is not boy or girl: ") + *characterText);
        }
    }
    // The character's own hand point, replaced below when --hand gives one.
    QPointF hand = buddy_stage::dangleHandFor(character);
    if (handText) {
        const auto given = parsePoint(*handText);
        if (!given) return fail(QStringLiteral("--hand is not X,Y: ") + *handText);
        hand = *given;
    }

    BuddyDrag drag = BuddyDrag::fromStrip(*overlay, *strip, stripX, *pointer, hand);
    int step = 0;
    return runScript([&](const QStringList& words) -> std::optional<QString> {
        const QString& verb = words.first();
        if (verb == QLatin1String("tick")) {
            QString error;
            const auto repeated = parseRepeatedStep(words, &error);
            if (!repeated) return error;
            // Each repetition is a separate tick with the same dt, so phases are reported with the
            // exact tick that entered them.
            for (int i = 0; i < repeated->count; ++i) {
                ++step;
                // Taken before the tick so that only new entries are printed. If the history grows
                // from 2 to 4, entries 2 and 3 are printed, each on a line of its own, and a phase
                // passed through within one tick is not lost.
                const std::size_t before = drag.history().size();
                drag.tick(repeated->dt);
                for (std::size_t k = before; k < drag.history().size(); ++k)
                    printJson(Json{{"step", step}, {"phase", phaseJson(drag.history()[k])}});
            }
            return std::nullopt;
        }
        // Both verbs take two numbers and share the parsing: for a move they are the pointer's
        // position, for a release its velocity.
        if ((verb == QLatin1String("move") || verb == QLatin1String("release")) && words.size() == 3) {
            const auto x = parseNumber(words[1]);
            const auto y = parseNumber(words[2]);
            if (!x || !y) return QStringLiteral("expected two numbers");
            // These calls can enter a phase as well. Such a phase is printed with the number of
            // the last tick, or 0 before the first, because only ticks are counted.
            const std::size_t before = drag.history().size();
            if (verb == QLatin1String("move")) {
                drag.move({*x, *y});
            } else {
                drag.release({*x, *y});
            }
            for (std::size_t k = before; k < drag.history().size(); ++k)
                printJson(Json{{"step", step}, {"phase", phaseJson(drag.history()[k])}});
            return std::nullopt;
        }
        if (verb == QLatin1String("print") && words.size() == 1) {
            printJson(dragJson(step, drag));
            return std::nullopt;
        }
        return QStringLiteral("not a step: expected tick, move X Y, release VX VY or print");
    });
}

// Options that take a value must be listed here as well as read above; this command has no flags.
[[maybe_unused]] const bool dragCommandRegistered =
    registerProbeCommand("drag", &runDrag, {"--overlay", "--strip", "--pointer", "--strip-x", "--character", "--hand"});

}  // namespace
}  // namespace zivo::probe
