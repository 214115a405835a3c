/*
 * Builds a single mascot view from command-line options and prints what it settled on as JSON.
 * runMascotView checks the option texts and gathers them into settings before any GUI object
 * exists. It then creates the application, a ticker provider and the buddy, moves the buddy to its
 * place, and constructs the view from all of these. The view is read right after construction: no
 * frame is ticked by hand and no tap is sent.
 */
#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/views/mascot_view.h"
#include "app/tools/mascot_probe/buddy_place_steps.h"
#include "app/tools/mascot_probe/gui_app.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QAccessible>

namespace zivo::probe {
namespace {

using buddy::MascotLayout;

// One in-app buddy view as a screen builds it: its layout, size, names and
// whether it shows and animates.
int runMascotView(const ProbeArgs& args) {
    const auto heightText = args.option(QStringLiteral("--height"));
    const auto stateText = args.option(QStringLiteral("--state"));
    if (!args.positional.isEmpty() || !heightText || !stateText)
        return fail(
            QStringLiteral("usage: mascot-probe mascot-view --height H --state S [--sign-text T] [--layout L] [--tap] "
                           "[--label TEXT] [--still] [--reduce-motion] [--enforce-single --place P] [--unfocused]"));
    const auto height = parseNumber(*heightText);
    // Zero is refused and 4096 itself is accepted.
    if (!height || *height <= 0 || *height > 4096)
        return fail(QStringLiteral("--height is not a number above 0 and up to 4096: ") + *heightText);
    const auto state = buddy::mascotStateFromName(*stateText);
    if (!state) return fail(QStringLiteral("not a state: ") + *stateText);
    buddy_stage::MascotViewSettings settings{.state = *state, .height = *height};
    settings.signText = args.option(QStringLiteral("--sign-text"));
    settings.semanticLabel = args.option(QStringLiteral("--label"));
    settings.still = args.flag(QStringLiteral("--still"));
    // No tap is sent here, so the handler's body can be empty; what counts is that one is set.
    if (args.flag(QStringLiteral("--tap"))) settings.onTap = [] {};
    if (const auto text = args.option(QStringLiteral("--layout"))) {
        // Matching against mascotLayoutName keeps the accepted words equal to those printed under
        // "layout". A word that matches neither leaves the setting empty, which is what the check
        // after the loop refuses; without the option it stays empty and the view decides.
        for (const auto layout : {MascotLayout::character, MascotLayout::scene})
            if (buddy::mascotLayoutName(layout) == *text) settings.layout = layout;
        if (!settings.layout) return fail(QStringLiteral("--layout is not character or scene: ") + *text);
    }

    // Has to come before the view, because Qt needs its application object before a widget is
    // constructed.
    ensureGuiApp();
    // The provider and the buddy are declared before the view that receives them, so they are
    // destroyed after it.
    testing::ManualFrameTickerProvider tickers;
    buddy_stage::ActiveBuddy buddy;
    buddy.setEnforceSingle(args.flag(QStringLiteral("--enforce-single")));
    buddy.setAppFocused(!args.flag(QStringLiteral("--unfocused")));
    // The buddy is moved before the view exists, so the view meets it already in place with its
    // focus and single-buddy flags set.
    if (const auto place = args.option(QStringLiteral("--place"))) {
        if (const auto error = moveBuddyTo(buddy, *place)) return fail(*error);
    }
    buddy_stage::MascotView view({.tickers = tickers,
                                  .buddy = buddy,
                                  .motion = nullptr,
                                  .forceReduceMotion = args.flag(QStringLiteral("--reduce-motion"))},
                                 settings);
    // Qt returns null when it has no accessible interface for the object. That case, like each
    // role other than Button, prints as "image".
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
    const bool button = accessible && accessible->role() == QAccessible::Button;
    printJson(Json{{"layout", json::fromQString(buddy::mascotLayoutName(view.layout()))},
                   {"width", view.width()},
                   {"height", view.height()},
                   {"label", json::fromQString(view.accessibleName())},
                   {"role", button ? "button" : "image"},
                   {"shows", view.shows()},
                   {"ticking", view.ticking()},
                   {"actorState", json::fromQString(buddy::mascotStateName(view.actor().state()))}});
    return 0;
}

[[maybe_unused]] const bool mascotViewCommandRegistered = registerProbeCommand(
    "mascot-view", &runMascotView, {"--height", "--state", "--sign-text", "--layout", "--label", "--place"},
    {"--tap", "--still", "--reduce-motion", "--enforce-single", "--unfocused"});

}  // namespace
}  // namespace zivo::probe
