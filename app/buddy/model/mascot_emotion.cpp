#include "app/buddy/model/mascot_emotion.h"

#include "app/base/enum_names.h"

namespace zivo::buddy {
namespace {

constexpr std::array<const char*, kAllMascotEmotions.size()> kNames{
    "none", "happy", "excited", "proud", "surprised", "grumpy", "sad", "bored", "sleepy", "shy", "love", "scared",
};

}  // namespace

QString mascotEmotionName(MascotEmotion emotion) {
    return QLatin1String(kNames[std::size_t(emotion)]);
}

std::optional<MascotEmotion> mascotEmotionFromName(const QString& name) {
    return enumFromName<MascotEmotion>(kNames, name);
}

QString toString(MascotEmotion emotion) {
    return QStringLiteral("MascotEmotion.") + mascotEmotionName(emotion);
}

}  // namespace zivo::buddy
