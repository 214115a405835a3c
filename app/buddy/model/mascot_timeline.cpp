/*
 * Answers two timing questions from fixed switches: when a state ends, and how fast it moves over
 * the ground at a given moment. Nothing is stored between calls.
 */
#include "app/buddy/model/mascot_timeline.h"

namespace zivo::buddy {

std::optional<double> MascotTimeline::duration(MascotState state) {
    switch (state) {
        case MascotState::skidPeek:
            return 2.4;
        case MascotState::wink:
            return 1.6;
        case MascotState::tripPopUp:
            return 2.3;
        case MascotState::stickyNote:
            return 1.8;
        case MascotState::tiptoe:
            return 2.8;
        case MascotState::giggle:
            return 1.6;
        case MascotState::spin:
            return 1.0;
        case MascotState::runAway:
            return 1.2;
        case MascotState::leapIn:
            return 2.4;
        case MascotState::shrug:
            return 1.5;
        case MascotState::nod:
            return 1.2;
        // A newly added state lands here and loops until it gets its own case.
        default:
            return std::nullopt;
    }
}

double MascotTimeline::travel(MascotState state, double t) {
    switch (state) {
        case MascotState::run:
        case MascotState::exit:
            return 1;
        case MascotState::walk:
            return 0.4;
        case MascotState::skidPeek:
            // Slows evenly from full speed to a stop: t = 0.07 gives 0.8.
            return t < 0.35 ? 1 - t / 0.35 : 0;
        case MascotState::tripPopUp:
            // Starts at 0.8, not 1, so t = 0.1 gives 0.64.
            return t < 0.5 ? (1 - t / 0.5) * 0.8 : 0;
        case MascotState::tiptoe:
            return 0.28;
        case MascotState::runAway:
            return 1.7;
        case MascotState::reminderDelivery:
            if (t < 1.1) return 1;
            // Both ends meet their neighbours, 1 at t = 1.1 and 0 at 1.5, so speed does not jump.
            if (t <= 1.5) return 1 - (t - 1.1) / 0.4;
            return 0;
        default:
            return 0;
    }
}

}  // namespace zivo::buddy
