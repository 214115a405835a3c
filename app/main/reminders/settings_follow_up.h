#pragma once

#include "app/settings/buddy_settings.h"

#include <optional>

namespace zivo::reminders {

// What a settings change asks of the speaker and the host.
struct SettingsFollowUp {
    bool applyToSpeaker = false;
    // The buddy's visibility to tell the host, or none.
    std::optional<bool> buddyVisible;

    bool operator==(const SettingsFollowUp&) const = default;
};

// `previous` is none the first time. The speaker hears of the first settings
// and of any change to the voice or names; the host hears of the first and of
// a change to showRunner, only when it has desktop views.
SettingsFollowUp settingsFollowUp(const std::optional<BuddySettings>& previous, const BuddySettings& current,
                                  bool desktop);

}  // namespace zivo::reminders
