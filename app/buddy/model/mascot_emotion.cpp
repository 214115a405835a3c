#include "app/buddy/model/mascot_emotion.h"

#include "app/base/enum_names.h"

namespace zivo::buddy {
namespace {

constexpr auto kNames = enumNames<MascotEmotion>({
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
static_assert(kNames.size() == kAllMascotEmotions.size(), "every MascotEmotion needs a name");

}  // namespace

QString mascotEmotionName(MascotEmotion emotion) {
    return kNames.name(emotion);
}

std::optional<MascotEmotion> mascotEmotionFromName(const QString& name) {
    return kNames.fromName(name);
}

QString toString(MascotEmotion emotion) {
    return kNames.qualified("MascotEmotion", emotion);
}

}  // namespace zivo::buddy
