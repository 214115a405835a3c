#include "app/buddy/model/mascot_event.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/mascot_runner_model.h"
#include "app/buddy_stage/views/mascot_runner_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace zivo;
using namespace zivo::buddy_stage;

// Fonts for the notes need a GUI application.
void ensureGuiApp() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "mascot_runner_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

constexpr double kFrame = 1.0 / 60;
const QSizeF kStrip(1920, MascotRunnerModel::kStripHeight);

// One frame of the strip runner: the model's step (motion, actor, notes),
// then a repaint of the strip's backing image, with the buddy running across
// the strip and eight sticky notes standing. Argument: the device pixel ratio.
void BM_RunnerFrame(benchmark::State& state) {
    ensureGuiApp();
    const double dpr = double(state.range(0));
    QImage image(int(std::ceil(kStrip.width() * dpr)), int(std::ceil(kStrip.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    ActiveBuddy buddy;
    MascotRunnerModel model(
        buddy, {}, {}, [] { return 0.5; }, QRectF(18.24, 19.2, 40.32, 72), false);
    QObject::connect(&buddy, &ActiveBuddy::changed, [&model] { model.placeChanged(); });
    model.layout(kStrip, QPointF());
    const MascotRunnerLook look;
    MascotRunnerPainter painter;
    const auto runIn = [&] {
        buddy.toStage();
        buddy.returnToStrip(true);
    };
    runIn();
    for (auto _ : state) {
        // Keep him running and eight notes standing; they come and go rarely.
        if (model.motion().gait() != BuddyGait::run) runIn();
        while (model.notes().size() < 8) model.actor().onEvent(buddy::MascotEvent::stickyNoteSlapped);
        model.frame(kFrame);
        image.fill(Qt::transparent);
        QPainter canvas(&image);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setRenderHint(QPainter::TextAntialiasing);
        painter.paint(canvas, model, look, std::nullopt);
        canvas.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(QStringLiteral("1920 x 144 pt at DPR %1, running, eight notes").arg(dpr).toStdString());
}
BENCHMARK(BM_RunnerFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
