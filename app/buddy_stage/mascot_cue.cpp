/*
 * Looks up the fixed moments at which a state's timeline has something to announce.
 */
#include "app/buddy_stage/mascot_cue.h"

namespace zivo::buddy_stage {

using buddy::MascotEvent;
using buddy::MascotState;

std::span<const MascotCue> mascotCues(MascotState state) {
    // Static storage keeps the returned spans valid after the call, so callers need not copy them.
    static constexpr MascotCue kStickyNote[] = {{0.55, MascotEvent::stickyNoteSlapped}};
    static constexpr MascotCue kReminderDelivery[] = {{2.8, MascotEvent::deliverySignShown}};
    switch (state) {
        case MascotState::stickyNote:
            return kStickyNote;
        case MascotState::reminderDelivery:
            return kReminderDelivery;
        default:
            return {};
    }
}

}  // namespace zivo::buddy_stage
