/*
 * Turns stored buddy settings into what is drawn. The character is matched by name, and the outfit
 * is read leniently before the date check.
 */
#include "app/buddy/model/settings_look.h"

#include "app/buddy/model/wardrobe.h"
#include "app/settings/buddy_settings.h"

namespace zivo::buddy {

MascotCharacter characterFor(const BuddySettings& settings) {
    return mascotCharacterFromId(buddyCharacterName(settings.character()));
}

Outfit outfitFor(const BuddySettings& settings, const LocalDateTime& now) {
    return Wardrobe::sanitize(Outfit::fromBuddyOutfit(settings.outfit()), now, settings.birthday());
}

}  // namespace zivo::buddy
