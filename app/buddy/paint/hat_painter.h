#pragma once

#include "app/buddy/model/outfit_items.h"
#include "app/buddy/paint/mascot_ink.h"
#include "app/buddy/pose/body_context.h"

class QPainter;

namespace zivo::buddy::paint {

// Draws one hat in the head frame: origin at the head centre, x towards the
// side the buddy faces, y down; the vector head spans (-32, -30) to
// (32, 29.5), so hats sit on y -30. Every painter is a constant without
// state and leaves the canvas's transform and clip as it found them.
class HatPainter {
public:
    constexpr HatPainter() = default;
    HatPainter(const HatPainter&) = delete;
    HatPainter& operator=(const HatPainter&) = delete;

    // Draws nothing unless a hat overrides it.
    virtual void paint(QPainter& canvas, MascotInk& ink, const BodyContext& body) const;

protected:
    ~HatPainter() = default;
};

// The painter of a hat; total over the enumeration.
const HatPainter& hatPainter(MascotHat hat);

}  // namespace zivo::buddy::paint
