#include "app/buddy_stage/views/buddy_drag_view.h"
#include "app/buddy_stage/views/climb_entrance.h"
#include "app/buddy_stage/views/dangle_hand.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QApplication>
#include <QPaintEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

using namespace zivo;
using namespace zivo::buddy_stage;

// The overlay's window is a whole 1920 x 1080 display at two device pixels a
// point, painted by Qt's own backing store as on screen.
void ensureGuiApp() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    static int argc = 1;
    static char name[] = "buddy_overlay_frame_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

const QSize kDisplay(1920, 1080);
constexpr auto kFrame = std::chrono::microseconds(16667);
const QRectF kStrip(0, 936, 1920, 144);
const QRectF kScene(1500, 330, 210, 285);

// Counts the points repainted, to show what a frame costs in area.
class RepaintedArea : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                points += double(rect.width()) * rect.height();
        }
        return false;
    }
    double points = 0;
};

void setLabels(benchmark::State& state, const RepaintedArea& area, double frames, const QWidget& view) {
    state.counters["repaintedShare"] = area.points / frames / (kDisplay.width() * kDisplay.height());
    state.SetLabel(QStringLiteral("1920 x 1080 pt at DPR %1").arg(view.devicePixelRatioF()).toStdString());
}

// One frame of the climb-in entrance: the plan's step, then Qt repaints
// where he was and is. The pre-roll's long climb from the strip's middle,
// released after a second of hanging, and again once he has landed.
void BM_ClimbFrame(benchmark::State& state) {
    ensureGuiApp();
    testing::ManualFrameTickerProvider tickers;
    std::shared_ptr<ClimbPlan> plan;
    std::unique_ptr<ClimbEntrance> view;
    RepaintedArea area;
    const auto begin = [&] {
        plan = std::make_shared<ClimbPlan>(ClimbPlan::Inputs{.overlaySize = QSizeF(kDisplay),
                                                             .start = {960, kStrip.bottom() - 4.8},
                                                             .scene = kScene,
                                                             .ground = kStrip.bottom() - 4.8});
        view = std::make_unique<ClimbEntrance>(ClimbEntrance::Services{.tickers = tickers}, plan,
                                               buddy::MascotCharacter::girl, buddy::Outfit{}, true);
        view->resize(kDisplay);
        view->show();
        QCoreApplication::processEvents();
        view->installEventFilter(&area);
        tickers.last()->frame(kFrame);
    };
    begin();
    double frames = 0;
    for (auto _ : state) {
        if (!view->ticking()) {
            state.PauseTiming();
            begin();
            state.ResumeTiming();
        }
        if (!plan->released() && plan->clock() > plan->climbEnd() + 1) plan->release();
        tickers.last()->frame(kFrame);
        QCoreApplication::processEvents();
        ++frames;
    }
    setLabels(state, area, frames, *view);
}
BENCHMARK(BM_ClimbFrame)->Unit(benchmark::kMillisecond);

// One frame of a carry: the pointer sweeps to and fro so that he swings the
// whole time, then Qt repaints where he was and is.
void BM_CarryFrame(benchmark::State& state) {
    ensureGuiApp();
    testing::ManualFrameTickerProvider tickers;
    auto drag = std::make_shared<BuddyDrag>(BuddyDrag::fromStrip(QSizeF(kDisplay), kStrip, 900, QPointF(905, 60),
                                                                 dangleHandFor(buddy::MascotCharacter::girl)));
    BuddyDragView view(BuddyDragView::Services{.tickers = tickers}, drag, buddy::MascotCharacter::girl, {});
    view.resize(kDisplay);
    view.show();
    QCoreApplication::processEvents();
    RepaintedArea area;
    view.installEventFilter(&area);
    tickers.last()->frame(kFrame);
    double frames = 0;
    for (auto _ : state) {
        drag->move({960 + 500 * std::sin(frames / 40), 500});
        tickers.last()->frame(kFrame);
        QCoreApplication::processEvents();
        ++frames;
    }
    setLabels(state, area, frames, view);
}
BENCHMARK(BM_CarryFrame)->Unit(benchmark::kMillisecond);

}  // namespace
