#pragma once

class QImage;

namespace zivo::buddy {

// Blurs a premultiplied ARGB image in place with a Gaussian of `sigma` pixels
// (two separable passes, the kernel cut at three sigma). Pixels beyond the
// edges count as transparent. A sigma below 0.3 pixels leaves the image alone.
void gaussianBlur(QImage& image, double sigma);

}  // namespace zivo::buddy
