#pragma once

#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/mouth_shape.h"
#include "app/buddy/pose/pose.h"

#include <QDateTime>

#include <optional>

namespace zivo::buddy {

// A mood laid over whatever the buddy is doing: the state's pose stays, the
// mood changes the face and adds a small motion of its own. `t` is the time
// in seconds since the mood began. Pure arithmetic; nothing allocates.

// The bored buddy's yawn at `t`: 0 outside a yawn, rising to 1 and back over
// 1.4 s, peaking at 4.1 s of every 5 s.
double yawn(double t);

// Lays the mood over `pose`; fields the mood does not name keep the state's
// values. A non-finite time counts as 0.
void applyEmotionToPose(Pose& pose, MascotEmotion emotion, double t);

// The mouth the mood imposes while the buddy is not speaking, if any.
std::optional<MouthShape> emotionMouth(MascotEmotion emotion, double t);

// How far the mood closes the eyelids, 0 open to 1 shut.
double eyelidClosure(MascotEmotion emotion, double t);

// Bedtime: from 23:00 to 05:59 local time.
bool isLateNight(const QDateTime& local);

}  // namespace zivo::buddy
