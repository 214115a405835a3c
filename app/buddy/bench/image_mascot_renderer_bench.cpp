#include "app/buddy/bench/offscreen_gui_app.h"
#include "app/buddy/bench/paint_frames.h"
#include "app/buddy/model/outfit_items.h"
#include "app/buddy/sprite/image_mascot_renderer.h"
#include "app/buddy/sprite/mascot_images.h"
#include "engine/asset_bundle.h"

#include <QDeadlineTimer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace zivo::buddy;

char kBenchName[] = "image_mascot_renderer_bench";

// The program's assets, without the rig document when asked.
class Assets final : public zivo::engine::AssetBundle {
public:
    std::optional<QByteArray> load(const QString& key) override {
        if (!withRig && (key == MascotImages::kRigPackageKey || key == MascotImages::kRigLocalKey)) return std::nullopt;
        return AssetBundle::root().load(key);
    }
    bool withRig = true;
};

bool loadImages(bool withRig) {
    static Assets assets;
    MascotImages::resetForTesting();
    assets.withRig = withRig;
    MascotImages::useBundle(&assets);
    MascotImages::load();
    const QDeadlineTimer deadline(30000);
    while (!MascotImages::current() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return MascotImages::current() != nullptr;
}

// Frame i of a cycle through every state, mood and outfit part, some of them
// speaking, 60 frames a second.
MascotFrame cycleFrame(std::size_t i) {
    const double t = double(i % 180) / 60;
    MascotFrame frame{.state = kAllMascotStates[i % kAllMascotStates.size()],
                      .stateTime = t,
                      .clock = double(i) / 60,
                      .facing = i % 3 ? 1.0 : -1.0};
    frame.outfit = Outfit(kAllMascotHats[i % kAllMascotHats.size()], kAllMascotTops[i % kAllMascotTops.size()],
                          kAllMascotAccessories[i % kAllMascotAccessories.size()]);
    frame.emotion = kAllMascotEmotions[i % kAllMascotEmotions.size()];
    if (i % 4 == 0) frame.mouth = MouthShape{Viseme::open, 0.5 + 0.5 * std::sin(double(i))};
    if (frame.state == MascotState::reminderDelivery || frame.state == MascotState::staticPose)
        frame.signText = QStringLiteral("Pay rent");
    return frame;
}

// One repaint of a view of the boy. Arguments: the height in points x 10, the
// device pixel ratio and whether the rig is loaded.
void BM_PaintBoy(benchmark::State& state) {
    zivo::buddy::bench::ensureGuiApp(kBenchName);
    const bool withRig = state.range(2) != 0;
    if (!loadImages(withRig)) {
        state.SkipWithError("the boy's images did not load");
        return;
    }
    ImageMascotRenderer renderer;
    const QString label = zivo::buddy::bench::paintFrames(state, renderer, cycleFrame);
    state.SetLabel((label + (withRig ? QStringLiteral(", rig") : QStringLiteral(", no rig"))).toStdString());
}
// The desktop strip's buddy (76.8 x 96 points at DPR 2), then 300 points tall.
BENCHMARK(BM_PaintBoy)
    ->Args({960, 2, 1})
    ->Args({960, 2, 0})
    ->Args({3000, 1, 1})
    ->Args({3000, 1, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
