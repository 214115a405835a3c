#pragma once

#include "app/buddy_stage/mascot_stage_model.h"
#include "app/delivery/delivery.h"

namespace zivo::delivery {

// What the card asks of the buddy's stage for a delivery: his mood, his
// nudges, the snooze and the exit, which way he enters and leaves (in the
// pop-up by its side), and whether he runs in or arrives by the climb.
buddy_stage::MascotStageInputs stageCardInputs(const Delivery& delivery, bool popupForm);

// The buddy's height on the card: compact in the pop-up.
double stageCardTargetHeight(bool popupForm);

}  // namespace zivo::delivery
