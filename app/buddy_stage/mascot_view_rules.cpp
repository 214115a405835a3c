/*
 * Rules for presenting the buddy: names for his states and emotions, the layout and size to draw
 * him in, the text that describes him, and whether he may appear inside the app. The functions
 * hold no state of their own and answer from their arguments and two constant label tables.
 */
#include "app/buddy_stage/mascot_view_rules.h"

#include "app/base/enum_names.h"

namespace zivo::buddy_stage {

namespace {

using buddy::MascotState;

constexpr auto kStateLabels = enumNames<MascotState>({
    "Idle",      "Run",           "Walk",        "Skid & peek",
    "Wink",      "Trip & pop up", "Sticky note", "Tiptoe",
    "Giggle",    "Spin",          "Run away",    "Reminder delivery",
    "Nudge 1",   "Nudge 2",       "Nudge 3",     "Snooze reaction",
    "Celebrate", "Exit",          "Leap in",     "Climb",
    "Hang on",   "Fall",          "Dangle",      "Listen",
    "Hearing",   "Think",         "Talk",        "Shrug",
    "Nod",       "Static pose",
});
// Compares counts only: two labels in swapped places would still build, so keep the table in the
// order of the enum.
static_assert(kStateLabels.size() == buddy::kAllMascotStates.size());

constexpr auto kEmotionLabels = enumNames<buddy::MascotEmotion>(
    {"Calm", "Happy", "Excited", "Proud", "Surprised", "Grumpy", "Sad", "Bored", "Sleepy", "Shy", "Love", "Scared"});
static_assert(kEmotionLabels.size() == buddy::kAllMascotEmotions.size());

}  // namespace

QString mascotStateLabel(MascotState state) {
    return kStateLabels.name(state);
}

QString mascotEmotionLabel(buddy::MascotEmotion emotion) {
    return kEmotionLabels.name(emotion);
}

bool mascotViewIsScene(MascotState state, const std::optional<QString>& signText) {
    // Asks whether a sign is given, not whether it has words, so an empty text also selects the
    // scene.
    return signText || state == MascotState::reminderDelivery || state == MascotState::nudge1 ||
           state == MascotState::nudge2 || state == MascotState::nudge3;
}

buddy::MascotLayout mascotViewLayout(MascotState state, const std::optional<QString>& signText,
                                     std::optional<buddy::MascotLayout> given) {
    // An explicit layout wins even for a state that otherwise calls for the scene.
    if (given) return *given;
    return mascotViewIsScene(state, signText) ? buddy::MascotLayout::scene : buddy::MascotLayout::character;
}

QSizeF mascotViewSize(buddy::MascotLayout layout, double height) {
    return {buddy::aspectRatio(layout) * height, height};
}

QString mascotViewLabel(const std::optional<QString>& signText, const std::optional<QString>& given) {
    // A given label replaces the whole description, the sign's words included.
    if (given) return *given;
    if (signText) return QStringLiteral("Zivo buddy holding a sign: ") + *signText;
    return QStringLiteral("Zivo buddy");
}

bool inAppBuddyMayShow(const ActiveBuddy& buddy) {
    // Without the single-buddy rule, place and focus do not matter; with it, he must be on the
    // strip and the app focused.
    if (!buddy.enforceSingle()) return true;
    return buddy.place() == BuddyPlace::strip && buddy.appFocused();
}

// The labels are lower-cased because they stand in the middle of a sentence.
QString wardrobePreviewLabel(const buddy::Outfit& outfit) {
    return QStringLiteral("Zivo buddy wearing ") + buddy::label(outfit.hat()).toLower() + QStringLiteral(", ") +
           buddy::label(outfit.top()).toLower() + QStringLiteral(" and ") + buddy::label(outfit.accessory()).toLower();
}

}  // namespace zivo::buddy_stage
