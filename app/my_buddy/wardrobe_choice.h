#pragma once

#include "app/base/local_date_time.h"
#include "app/buddy/model/outfit.h"
#include "app/my_buddy/wardrobe_looks.h"
#include "app/settings/buddy_settings.h"

#include <QString>

namespace zivo::my_buddy {

// What the user is trying on in the wardrobe: an outfit and the look it came
// from, "custom" once a single piece was changed. Nothing is stored until
// the user wears it.
class WardrobeChoice {
public:
    // The stored outfit with every piece locked at `now` replaced, and the
    // stored look's key.
    static WardrobeChoice start(const BuddySettings& settings, const LocalDateTime& now);

    const buddy::Outfit& outfit() const { return outfit_; }
    const QString& preset() const { return preset_; }

    void chooseLook(const WardrobeLook& look);
    void setHat(buddy::MascotHat hat);
    void setTop(buddy::MascotTop top);
    void setAccessory(buddy::MascotAccessory accessory);

    // The look is the one chosen and the outfit is still exactly its own.
    bool selects(const WardrobeLook& look) const;
    // The outfit as the settings keep it, with the look's key as its preset.
    BuddyOutfit stored() const;

private:
    WardrobeChoice(buddy::Outfit outfit, QString preset) : outfit_(outfit), preset_(std::move(preset)) {}
    void custom(buddy::Outfit outfit);

    buddy::Outfit outfit_;
    QString preset_;
};

}  // namespace zivo::my_buddy
