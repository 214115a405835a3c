#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_frame.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/intro_run_model.h"

#include <QPainter>
#include <QSizeF>

namespace zivo::buddy_stage {

// Draws the intro's painting: the track, its gradient fill up to the drawn
// progress with a white dot at the tip, and the buddy running at the tip. The
// fill's gradient is shared by every intro and made again only when the
// track's length changes; the frame is kept and filled again every paint.
class IntroRunPainter {
public:
    void paint(QPainter& canvas, QSizeF size, const IntroRunModel& model, bool dark, buddy::MascotCharacter character,
               const buddy::Outfit& outfit);

private:
    buddy::MascotFrame frame_;
};

}  // namespace zivo::buddy_stage
