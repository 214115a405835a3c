#pragma once

#include <QImage>
#include <QRect>

namespace zivo::buddy::assetgen {

// The smallest rectangle holding every pixel of alpha 8/255 or more (what
// a frame's content box counts); empty for a blank image.
QRect contentBox(const QImage& image);

}  // namespace zivo::buddy::assetgen
