#pragma once

#include "app/buddy/model/character_look.h"
#include "app/buddy/pose/pose.h"

#include <QPointF>

namespace zivo::buddy {

// What a renderer tells the outfit painters and its own drawing steps about
// the frame being drawn. A renderer creates one, refills it every frame and is
// its only writer; painters read it during that paint call only.
struct BodyContext {
    Pose pose;
    CharacterLook look = CharacterLook::boy();
    QPointF frontShoulder, frontElbow, frontHand;
    QPointF backShoulder, backElbow, backHand;
    QPointF frontHip, frontKnee, frontAnkle;
    QPointF backHip, backKnee, backAnkle;
    double faceShift = 0;  // the pose's faceTurn x 5.5
    double time = 0;       // the frame's clock, seconds
    double umbrellaLength = 60;
    int heldSide = 1;  // hand carrying a held accessory: -1 back, 0 none, 1 front

    // The angle at which a held item leaves its hand.
    double holdAngle() const { return heldSide < 0 ? pose.backForearm : pose.frontForearm; }
};

}  // namespace zivo::buddy
