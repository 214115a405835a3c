/*
 * Gives moods their text names and finds a mood by name, both from one table fixed at compile
 * time.
 */
#include "app/buddy/model/mascot_emotion.h"

#include "app/base/enum_names.h"

namespace zivo::buddy {
namespace {

// The names stand in the order in which the enumerators are declared.
constexpr auto kEmotionNames = enumNames<MascotEmotion>({
    "none",
    "happy",
    "excited",
    "proud",
    "surprised",
    "grumpy",
    "sad",
    "bored",
    "sleepy",
    "shy",
    "love",
    "scared",
});
// Compares counts only, so two swapped names would still compile.
static_assert(kEmotionNames.size() == kAllMascotEmotions.size(), "every MascotEmotion needs a name");

}  // namespace

QString mascotEmotionName(MascotEmotion emotion) {
    return kEmotionNames.name(emotion);
}

std::optional<MascotEmotion> mascotEmotionFromName(const QString& name) {
    return kEmotionNames.fromName(name);
}

QString toString(MascotEmotion emotion) {
    return kEmotionNames.qualified("MascotEmotion", emotion);
}

}  // namespace zivo::buddy
