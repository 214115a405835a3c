/*
 * Holds an outfit together with the key of the look it came from, and changes the two as a pair. A
 * whole look brings its own key, while the single-piece setters all pass through custom, which
 * replaces the key.
 */
#include "app/my_buddy/wardrobe_choice.h"

#include "app/buddy/model/settings_look.h"

namespace zivo::my_buddy {

namespace {
const QString kCustom = QStringLiteral("custom");
}

WardrobeChoice WardrobeChoice::start(const BuddySettings& settings, const LocalDateTime& now) {
    return {buddy::outfitFor(settings, now), settings.outfit().preset()};
}

void WardrobeChoice::chooseLook(const WardrobeLook& look) {
    outfit_ = look.outfit;
    preset_ = look.key;
}

void WardrobeChoice::custom(buddy::Outfit outfit) {
    outfit_ = outfit;
    preset_ = kCustom;
}

void WardrobeChoice::setHat(buddy::MascotHat hat) {
    custom(outfit_.copyWith(hat));
}

void WardrobeChoice::setTop(buddy::MascotTop top) {
    custom(outfit_.copyWith(std::nullopt, top));
}

void WardrobeChoice::setAccessory(buddy::MascotAccessory accessory) {
    custom(outfit_.copyWith(std::nullopt, std::nullopt, accessory));
}

// Both tests are needed: start keeps the stored key even when a locked piece was replaced, so the
// key alone could mark a look the buddy is not wearing.
bool WardrobeChoice::selects(const WardrobeLook& look) const {
    return preset_ == look.key && outfit_ == look.outfit;
}

BuddyOutfit WardrobeChoice::stored() const {
    return {buddy::mascotHatName(outfit_.hat()), buddy::mascotTopName(outfit_.top()),
            buddy::mascotAccessoryName(outfit_.accessory()), preset_};
}

}  // namespace zivo::my_buddy
