/*
 * Maps each click moment to the mood it calls for and to its text forms.
 */
#include "app/buddy/model/buddy_moment.h"

namespace zivo::buddy {

MascotEmotion moodFor(BuddyMoment moment) {
    switch (moment) {
        case BuddyMoment::tapped:
            return MascotEmotion::surprised;
        case BuddyMoment::tappedAFew:
            return MascotEmotion::shy;
        case BuddyMoment::tappedALot:
            return MascotEmotion::love;
    }
    // The switch has no default, so compilers can warn when a new moment lacks a case. Only a
    // value cast from outside the enumerators gets here.
    return MascotEmotion::surprised;
}

QString buddyMomentName(BuddyMoment moment) {
    switch (moment) {
        case BuddyMoment::tapped:
            return QStringLiteral("tapped");
        case BuddyMoment::tappedAFew:
            return QStringLiteral("tappedAFew");
        case BuddyMoment::tappedALot:
            return QStringLiteral("tappedALot");
    }
    // For such a value the name is empty, and toString gives just the prefix.
    return {};
}

QString toString(BuddyMoment moment) {
    return QStringLiteral("BuddyMoment.") + buddyMomentName(moment);
}

}  // namespace zivo::buddy
