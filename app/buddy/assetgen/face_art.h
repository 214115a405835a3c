#pragma once

#include "app/buddy/sprite/boy_frame.h"

#include <QImage>

namespace zivo::buddy::assetgen {

// A face sprite: the front head with the face's expression in the faces' skin,
// drawn at the scale the sprite renderer lays faces on (0.6 frame pixels per
// face pixel) with the head point on the face's anchor.
QImage renderFace(const BoyFace& face);

}  // namespace zivo::buddy::assetgen
