#include "app/buddy/model/mascot_frame.h"
#include "app/buddy/sprite/image_mascot_renderer.h"
#include "app/tools/mascot_probe/contact_sheet.h"
#include "app/tools/mascot_probe/probe_renderers.h"

namespace zivo::probe {
namespace {

using namespace buddy;

// Every state drawn by the boy's sprite renderer, a little way in, in the
// scene layout; the states that hold the sign are given a text.
SheetLayout boySheet() {
    SheetLayout sheet{{240, 320}, 6, {}};
    loadBoyImages(false);  // keeps a set loaded without the rig
    for (const MascotState state : kAllMascotStates) {
        const double t = state == MascotState::reminderDelivery ? 3.2 : 0.6;
        MascotFrame frame{.state = state, .stateTime = t, .clock = t, .layout = MascotLayout::scene};
        if (state == MascotState::reminderDelivery || state == MascotState::nudge1 || state == MascotState::nudge2 ||
            state == MascotState::nudge3 || state == MascotState::snoozeReaction)
            frame.signText = QStringLiteral("Pay rent");
        if (state == MascotState::hang || state == MascotState::climb) frame.stateTime = 0.4;
        sheet.cells.push_back({mascotStateName(state), [frame](QPainter& canvas, QSizeF size) {
                                   ImageMascotRenderer::instance().paint(canvas, size, frame);
                               }});
    }
    return sheet;
}

[[maybe_unused]] const bool boySheetRegistered = registerSheet("boy", &boySheet);

}  // namespace
}  // namespace zivo::probe
