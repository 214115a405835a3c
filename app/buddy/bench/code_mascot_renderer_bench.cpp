#include "app/buddy/bench/offscreen_gui_app.h"
#include "app/buddy/bench/paint_frames.h"
#include "app/buddy/model/outfit_items.h"
#include "app/buddy/paint/code_mascot_renderer.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace zivo::buddy;

char kBenchName[] = "code_mascot_renderer_bench";

// Frame i of a cycle through every state, mood and outfit part, with both
// characters, 60 frames a second.
MascotFrame cycleFrame(std::size_t i) {
    const double t = double(i % 180) / 60;
    MascotFrame frame{.state = kAllMascotStates[i % kAllMascotStates.size()],
                      .stateTime = t,
                      .clock = double(i) / 60,
                      .character = i % 2 ? MascotCharacter::girl : MascotCharacter::boy,
                      .facing = i % 3 ? 1.0 : -1.0};
    frame.outfit = Outfit(kAllMascotHats[i % kAllMascotHats.size()], kAllMascotTops[i % kAllMascotTops.size()],
                          kAllMascotAccessories[i % kAllMascotAccessories.size()]);
    frame.emotion = kAllMascotEmotions[i % kAllMascotEmotions.size()];
    if (frame.state == MascotState::reminderDelivery || frame.state == MascotState::staticPose)
        frame.signText = QStringLiteral("Pay rent");
    return frame;
}

// One repaint of a buddy view: clear the backing image, draw the frame.
// Arguments: the height in points x 10 and the device pixel ratio.
void BM_PaintFrame(benchmark::State& state) {
    zivo::buddy::bench::ensureGuiApp(kBenchName);
    paint::CodeMascotRenderer renderer;
    state.SetLabel(zivo::buddy::bench::paintFrames(state, renderer, cycleFrame).toStdString());
}
// The desktop strip's buddy (76.8 x 96 points at DPR 2), then 300 points tall.
BENCHMARK(BM_PaintFrame)->Args({960, 2})->Args({3000, 1})->Args({3000, 2})->Unit(benchmark::kMillisecond);

}  // namespace
