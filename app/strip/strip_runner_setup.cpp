/*
 * Gathers what the runner needs from the settings, the time, the layout, bedtime and the held
 * pose. Whether a layout is present decides the roaming range, the dock flag, the label and the
 * menu together, so these cannot disagree about the buddy having a home.
 */
#include "app/strip/strip_runner_setup.h"

#include "app/buddy/model/settings_look.h"
#include "app/buddy_stage/views/dangle_hand.h"

#include <algorithm>

namespace zivo::strip {

StripRunnerSetup stripRunnerSetup(const BuddySettings& settings, const LocalDateTime& now,
                                  const std::optional<home_spot::HomeSpotLayout>& layout, bool bedtime,
                                  std::optional<buddy::MascotState> holdState) {
    StripRunnerSetup out;
    buddy_stage::BuddyMotionConfig& motion = out.inputs.motion;
    motion.speed = settings.runSpeed() * 80;
    // Settings outside 3 to 600 seconds are pulled to the nearer end, so 0 becomes 3.
    motion.mischiefSeconds = std::clamp(settings.mischiefEverySeconds(), 3, 600);
    if (layout) motion.roam = buddy_stage::BuddyRoam{layout->roam.min, layout->roam.max, layout->homeX};
    out.inputs.holdState = holdState;
    // A held pose wins over sleepiness: at bedtime the emotion stays none for as long as holdState
    // has a value.
    out.inputs.baseEmotion = bedtime && !holdState ? buddy::MascotEmotion::sleepy : buddy::MascotEmotion::none;
    out.inputs.aboveDock = !layout;

    out.look.character = buddy::characterFor(settings);
    out.look.outfit = buddy::outfitFor(settings, now);
    out.look.dangleHand = buddy_stage::dangleHandFor(out.look.character);

    out.semanticLabel =
        layout
            ? settings.name() + QStringLiteral(" at his spot. Click to play, drag him to carry him somewhere else.")
            : settings.name() +
                  QStringLiteral(" running along the bottom of the screen. Click to play, or drag him to carry him.");
    out.menu = layout.has_value();
    return out;
}

}  // namespace zivo::strip
