#pragma once

#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/active_buddy.h"

#include <QSizeF>
#include <QString>

#include <optional>

namespace zivo::buddy_stage {

// What the in-app buddy views (one animated buddy, the galleries, the
// wardrobe preview) decide before they draw.

// "Idle", "Skid & peek", ...: the state's name on a gallery card.
QString mascotStateLabel(buddy::MascotState state);
// "Calm", "Happy", ...: the emotion's name on a gallery card.
QString mascotEmotionLabel(buddy::MascotEmotion emotion);

// A buddy holding a sign, or in a delivery scene, is drawn in the scene.
bool mascotViewIsScene(buddy::MascotState state, const std::optional<QString>& signText);
// The given layout, else the scene for a scene and the close fit otherwise.
buddy::MascotLayout mascotViewLayout(buddy::MascotState state, const std::optional<QString>& signText,
                                     std::optional<buddy::MascotLayout> given);
// `height` high, as wide as the layout's proportions make it.
QSizeF mascotViewSize(buddy::MascotLayout layout, double height);
// "Zivo buddy", or "Zivo buddy holding a sign: " + the sign, unless given.
QString mascotViewLabel(const std::optional<QString>& signText, const std::optional<QString>& given);
// An in-app view may show the buddy unless only one may show at a time and
// he is elsewhere or the app is in the background.
bool inAppBuddyMayShow(const ActiveBuddy& buddy);

// "Zivo buddy wearing no hat, t-shirt and nothing": the outfit's labels.
QString wardrobePreviewLabel(const buddy::Outfit& outfit);

}  // namespace zivo::buddy_stage
