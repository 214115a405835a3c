#pragma once

#include "app/buddy/model/mascot_emotion.h"

#include <QString>

#include <array>

namespace zivo::buddy {

// The moments of clicking the buddy, each calling for a mood.
enum class BuddyMoment { tapped, tappedAFew, tappedALot };

inline constexpr std::array<BuddyMoment, 3> kAllBuddyMoments{BuddyMoment::tapped, BuddyMoment::tappedAFew,
                                                             BuddyMoment::tappedALot};

// surprised, shy, love
MascotEmotion moodFor(BuddyMoment moment);

QString buddyMomentName(BuddyMoment moment);
// "BuddyMoment.tappedAFew"
QString toString(BuddyMoment moment);

}  // namespace zivo::buddy
