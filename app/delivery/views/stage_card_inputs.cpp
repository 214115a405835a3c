/*
 * Translates a delivery into stage inputs; the side and the climb count only in the pop-up, so the
 * in-window card runs in from the left.
 */
#include "app/delivery/views/stage_card_inputs.h"

namespace zivo::delivery {

buddy_stage::MascotStageInputs stageCardInputs(const Delivery& d, bool popupForm) {
    buddy_stage::MascotStageInputs in;
    in.emotion = d.emotion();
    in.nudgeLevel = d.nudgeLevel;
    in.snoozed = d.phase == DeliveryPhase::snoozed;
    in.leaving = d.leaving;
    // A pop-up on the right: he enters from the right, facing left.
    in.startFacingRight = !(popupForm && d.side >= 0);
    in.exitLeft = popupForm && d.side < 0;
    // With an entrance, he stays hidden until landed is set, so the stage does not show him while
    // he still climbs.
    in.entry = popupForm && d.entrance
                   ? (d.landed ? buddy_stage::MascotStageEntry::landed : buddy_stage::MascotStageEntry::hidden)
                   : buddy_stage::MascotStageEntry::runIn;
    return in;
}

double stageCardTargetHeight(bool popupForm) {
    return popupForm ? 150.0 : 260.0;
}

}  // namespace zivo::delivery
