/*
 * Compares two settings snapshots and works out who needs to hear of the change; the caller does
 * the telling.
 */
#include "app/main/reminders/settings_follow_up.h"

namespace zivo::reminders {

namespace {

bool voiceDiffers(const BuddySettings& a, const BuddySettings& b) {
    return a.voiceOn() != b.voiceOn() || a.voiceId() != b.voiceId() || a.character() != b.character() ||
           a.volume() != b.volume() || a.voicePitch() != b.voicePitch() || a.voiceRate() != b.voiceRate() ||
           a.userName() != b.userName() || a.name() != b.name();
}

}  // namespace

SettingsFollowUp settingsFollowUp(const std::optional<BuddySettings>& previous, const BuddySettings& current,
                                  bool desktop) {
    SettingsFollowUp out;
    // `!previous` comes first, so the optional is read only when it holds a value.
    out.applyToSpeaker = !previous || voiceDiffers(*previous, current);
    // An empty buddyVisible means nothing to tell, while false tells the host the buddy is hidden.
    if (desktop && (!previous || previous->showRunner() != current.showRunner())) {
        out.buddyVisible = current.showRunner();
    }
    return out;
}

}  // namespace zivo::reminders
