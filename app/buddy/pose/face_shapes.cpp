/*
 * Turns the face enums into text: short names, qualified names for printing, and the words shown
 * in the speech bubble. Each lookup uses the enum's numeric value as an index into a table, so the
 * tables must keep the order in which the enumerators are declared.
 */
#include "app/buddy/pose/face_shapes.h"

#include <array>

namespace zivo::buddy {
namespace {

// A new enumerator needs its entry at the same position here; the lookups do no range check.
constexpr std::array<const char*, 7> kEyes{"open", "happy", "wink", "wide", "squeeze", "cross", "closed"};
constexpr std::array<const char*, 7> kMouths{"smile", "grin", "laugh", "smirk", "o", "pout", "shout"};
constexpr std::array<const char*, 5> kBrows{"normal", "raised", "mischief", "cross", "worried"};
constexpr std::array<const char*, 5> kBubbles{"none", "giggle", "hmph", "exclaim", "hey"};
// Parallel to kBubbles: index 1 is "giggle" there and "hee hee!" here.
constexpr std::array<const char*, 5> kBubbleWords{"", "hee hee!", "hmph!", "whoa!", "hey!"};

}  // namespace

QString eyesName(Eyes eyes) {
    return QLatin1String(kEyes[std::size_t(eyes)]);
}
QString mouthName(Mouth mouth) {
    return QLatin1String(kMouths[std::size_t(mouth)]);
}
QString browsName(Brows brows) {
    return QLatin1String(kBrows[std::size_t(brows)]);
}
QString bubbleName(Bubble bubble) {
    return QLatin1String(kBubbles[std::size_t(bubble)]);
}

QString toString(Eyes eyes) {
    return QStringLiteral("Eyes.") + eyesName(eyes);
}
QString toString(Mouth mouth) {
    return QStringLiteral("Mouth.") + mouthName(mouth);
}
QString toString(Brows brows) {
    return QStringLiteral("Brows.") + browsName(brows);
}
QString toString(Bubble bubble) {
    return QStringLiteral("Bubble.") + bubbleName(bubble);
}

QString bubbleWord(Bubble bubble) {
    return QString::fromUtf8(kBubbleWords[std::size_t(bubble)]);
}

}  // namespace zivo::buddy
