#include "app/buddy/lipsync/buddy_mouth.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/buddy_presence.h"
#include "app/buddy_stage/views/presence_layer.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

using namespace zivo;
using namespace zivo::buddy_stage;
using namespace std::chrono_literals;

// Widgets need an application.
void ensureApp() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "presence_layer_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

class StillStopwatch final : public buddy::MouthStopwatch {
public:
    std::chrono::microseconds elapsed() override { return 1s; }
};

// One paint of the presence layer over a 1920-point strip: a two-line bubble
// of words heard, the listening wave beside the buddy, both fully shown, the
// bubble's text already laid out. Argument: the device pixel ratio.
void BM_PresenceLayerPaint(benchmark::State& state) {
    ensureApp();
    const double dpr = double(state.range(0));
    platform::FakeTimerSource timers;
    buddy::BuddyMouth mouth(std::make_unique<StillStopwatch>(), timers);
    BuddyPresence presence(
        {.timers = timers, .clock = std::make_unique<StillStopwatch>(), .mouth = mouth, .busy = [] { return false; }});
    testing::ManualFrameTickerProvider tickers;
    ActiveBuddy buddy;
    buddy.setStripX(900);
    PresenceLayer layer({.tickers = tickers}, presence, buddy, 0, true);
    layer.resize(1920, 144);
    VoiceSnapshot heard;
    heard.enabled = heard.wake = true;
    heard.request = QStringLiteral("remind me to call the care home about the visit on saturday");
    presence.update(heard);
    presence.setLevel(0.6);
    for (int i = 0; i < 10; ++i) tickers.last()->frame(50ms);
    if (layer.fade().bubble != 1 || layer.fade().wave != 1) state.SkipWithError("the presence did not show");

    QImage image(int(std::ceil(1920 * dpr)), int(std::ceil(144 * dpr)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    // Painting over the last picture costs what painting a cleared one does;
    // clearing the whole strip each time would be most of what is measured.
    const auto paint = [&] { layer.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); };
    paint();  // lays the text out and blurs the shadow once
    if (!layer.drawnBubble() || !layer.drawnWave()) state.SkipWithError("nothing was drawn");
    for (auto _ : state) {
        paint();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PresenceLayerPaint)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
