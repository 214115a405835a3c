#pragma once

#include "app/buddy/sprite/boy_frame.h"

#include <QImage>

#include <utility>
#include <vector>

namespace zivo::buddy::assetgen {

struct SheetPictures {
    std::vector<std::pair<const BoyFrame*, QImage>> frames;  // in table order
    std::vector<std::pair<const BoyFace*, QImage>> faces;
    std::vector<QImage> restPoses;  // the rig's front, side and back at rest, drawn like their frames
};

// One picture of the whole set, without lettering: the run cycle in a row,
// the walk cycle in a row, the turns with each rest pose beside its frame,
// and every face laid over turn_front as the sprite renderer lays it.
QImage contactSheet(const SheetPictures& pictures);

}  // namespace zivo::buddy::assetgen
