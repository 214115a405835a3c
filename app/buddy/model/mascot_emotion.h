/*
 * Defines the moods, a list of them to loop over, and their conversions to and from text.
 */
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace zivo::buddy {

// A mood drawn over any state.
enum class MascotEmotion { none, happy, excited, proud, surprised, grumpy, sad, bored, sleepy, shy, love, scared };

// A new mood must be added here too, with the size raised: the name table is checked against this
// size, and a missing entry would silently become none.
inline constexpr std::array<MascotEmotion, 12> kAllMascotEmotions{
    MascotEmotion::none,      MascotEmotion::happy,  MascotEmotion::excited, MascotEmotion::proud,
    MascotEmotion::surprised, MascotEmotion::grumpy, MascotEmotion::sad,     MascotEmotion::bored,
    MascotEmotion::sleepy,    MascotEmotion::shy,    MascotEmotion::love,    MascotEmotion::scared,
};

QString mascotEmotionName(MascotEmotion emotion);
std::optional<MascotEmotion> mascotEmotionFromName(const QString& name);
// "MascotEmotion.happy"
QString toString(MascotEmotion emotion);

}  // namespace zivo::buddy
