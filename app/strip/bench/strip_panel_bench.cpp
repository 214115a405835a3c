/*
 * Measures what one frame of the strip panel costs. The setup marks the intro as seen, shows the
 * view, gives the presence words and a level to show, and plays frames until its fades are
 * complete. Each timed pass then moves the tickers and the frame clock on together and paints the
 * view into an image. A setup that does not reach the expected picture reports an error instead of
 * a time.
 */
#include "app/buddy/lipsync/buddy_mouth.h"
#include "app/buddy/model/mascot_event.h"
#include "app/buddy_stage/buddy_presence.h"
#include "app/delivery/testing/delivery_harness.h"
#include "app/strip/buddy_strip_view.h"
#include "testing/qt/qt_test_support.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

using namespace zivo;
using namespace std::chrono_literals;

// Widgets need an application.
void ensureApp() {
    // The benchmark function is entered more than once, and a process may have only one
    // application object.
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "strip_panel_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

// Time stands still for the mouth and the presence; only the tickers and frameMs move on.
class StillStopwatch final : public buddy::MouthStopwatch {
public:
    std::chrono::microseconds elapsed() override { return 1s; }
};

constexpr auto kFrame = 16667us;

// One frame of the whole strip panel as the user has it after the intro: the
// runner's step and every other ticker's, then a paint of the panel with its
// children (the buddy running, eight sticky notes standing, the presence's
// two-line bubble of words heard and the listening wave). Argument: the
// device pixel ratio.
void BM_StripPanelFrame(benchmark::State& state) {
    ensureApp();
    const double dpr = double(state.range(0));
    delivery::testing::DeliveryHarness::Options options;
    options.reduceMotion = false;
    delivery::testing::DeliveryHarness h(options);
    // Must come before the view is made: with the intro unseen it would show the intro and have no
    // runner.
    zivo::testing::runTask(
        h.store().settings().update([](const BuddySettings& s) { return s.copyWith({.hasSeenIntro = true}); }));
    h.start();
    h.pump();

    // The mouth, the presence, the tickers and frameMs are declared before the view because it
    // refers to them; being destroyed in reverse order, they outlive it.
    buddy::BuddyMouth mouth(std::make_unique<StillStopwatch>(), h.timers());
    buddy_stage::BuddyPresence presence(
        {.timers = h.timers(), .clock = std::make_unique<StillStopwatch>(), .mouth = mouth, .busy = [] {
             return false;
         }});
    zivo::testing::ManualFrameTickerProvider tickers;
    std::int64_t frameMs = 0;
    strip::BuddyStripView view({.controller = h.controller(),
                                .buddy = h.buddy(),
                                .bridge = h.bridge(),
                                .speaker = h.speaker(),
                                .store = h.store(),
                                .tickers = tickers,
                                .timers = h.timers(),
                                .clock = h.store().clock(),
                                .mouth = &mouth,
                                .presence = presence,
                                .random = [] { return 0.5; },
                                .frameMs = [&frameMs] { return frameMs; }});
    view.resize(1920, 160);
    view.show();
    h.pump();
    if (view.shows() != strip::BuddyStripView::Shows::runner) {
        state.SkipWithError("the strip does not show the runner");
        return;
    }

    buddy_stage::VoiceSnapshot heard;
    heard.enabled = heard.wake = true;
    heard.request = QStringLiteral("remind me to call the care home about the visit on saturday");
    presence.update(heard);
    presence.setLevel(0.6);

    buddy_stage::MascotRunnerModel& model = view.runner()->model();
    const auto frame = [&] {
        // The stamp counts whole milliseconds, so it runs slightly ahead of the tickers: 30 frames
        // make 510 ms here and about 500 ms there.
        frameMs += 17;
        tickers.frameAll(kFrame);
    };
    for (int i = 0; i < 30; ++i) frame();
    const buddy_stage::PresenceLayer& layer = *view.presenceLayer();
    // Only a finished fade equals 1; timing earlier would mix half-faded frames into the result.
    if (layer.fade().bubble != 1 || layer.fade().wave != 1) {
        state.SkipWithError("the presence did not show");
        return;
    }

    // The size is in device pixels, 3840 x 320 at a ratio of 2, while painting keeps to the
    // panel's 1920 x 160.
    QImage image(int(std::ceil(1920 * dpr)), int(std::ceil(160 * dpr)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    for (auto _ : state) {
        // Keep him running and eight notes standing; they come and go rarely.
        if (model.motion().gait() != buddy_stage::BuddyGait::run) {
            // This is inside the timed loop, so a pass that has to bring him back includes that
            // work in its time.
            h.buddy().toStage();
            h.buddy().returnToStrip(true);
        }
        while (model.notes().size() < 8) model.actor().onEvent(buddy::MascotEvent::stickyNoteSlapped);
        frame();
        // The panel is translucent, so without clearing, each frame would be painted over the one
        // before.
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(
        QStringLiteral("1920 x 160 pt at DPR %1, running, eight notes, bubble and wave").arg(dpr).toStdString());
}
BENCHMARK(BM_StripPanelFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
