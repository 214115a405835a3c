#pragma once

#include "app/base/local_date_time.h"
#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/outfit.h"

namespace zivo {
class BuddySettings;
}

namespace zivo::buddy {

// The buddy the user chose in the settings.
MascotCharacter characterFor(const BuddySettings& settings);

// The outfit to draw today: the stored choice read as an outfit, with every
// item that is locked at `now` (given the settings' birthday) back at its
// default. Never fails.
Outfit outfitFor(const BuddySettings& settings, const LocalDateTime& now);

}  // namespace zivo::buddy
