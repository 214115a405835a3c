/*
 * Maps moods to and from their names and reduces a voice snapshot to one mood. In presenceFor()
 * the first matching test decides, so their order is the priority; done and confused do not come
 * from it.
 */
#include "app/buddy_stage/presence_mood.h"

#include "app/base/enum_names.h"

namespace zivo::buddy_stage {

namespace {

// Listed in the order of the enumerators.
constexpr auto kMoodNames =
    enumNames<PresenceMood>({"idle", "listening", "hearing", "thinking", "talking", "done", "confused", "goOn"});

}  // namespace

QString presenceMoodName(PresenceMood mood) {
    return kMoodNames.name(mood);
}

std::optional<PresenceMood> presenceMoodFromName(const QString& name) {
    return kMoodNames.fromName(name);
}

PresenceMood presenceFor(const VoiceSnapshot& snapshot) {
    if (snapshot.speaking) return PresenceMood::talking;
    if (snapshot.thinking) return PresenceMood::thinking;
    // Comes after speaking and thinking, which therefore show even when the voice is disabled or
    // in control mode.
    if (!snapshot.enabled || snapshot.mode == QLatin1String("control")) return PresenceMood::idle;
    if (!snapshot.wake && !snapshot.conversation && !snapshot.followUp) return PresenceMood::idle;
    if (!snapshot.request.trimmed().isEmpty()) return PresenceMood::hearing;
    if (snapshot.wake || snapshot.conversation) return PresenceMood::listening;
    // Only an open follow-up without words is left here.
    return PresenceMood::goOn;
}

}  // namespace zivo::buddy_stage
