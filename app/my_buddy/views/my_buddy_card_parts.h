#pragma once

// Small pieces the My Buddy cards build from, and how they reach the screen.

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/outfit.h"
#include "app/my_buddy/views/buddy_screen_services.h"
#include "app/settings/buddy_settings.h"

#include <functional>

class QLabel;
class QSlider;
class QWidget;

namespace zivo::my_buddy {

// What every card of My Buddy works with: the screen's seams and its
// writes, which the screen counts as its own work.
struct BuddyCardLinks {
    const BuddyScreenServices& services;
    std::function<void(BuddySettings::Changes, const QString& what)> write;
};

QSlider* stepSlider(const QString& name, int steps);
// A title over a slider with its value label beside it.
QWidget* sliderRow(QLabel* title, QSlider* slider, QLabel* value);
// What a preview or a gallery of the buddy was built for.
QString outfitKey(buddy::MascotCharacter character, const buddy::Outfit& outfit, int size);

}  // namespace zivo::my_buddy
