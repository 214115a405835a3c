#include "app/buddy/bench/offscreen_gui_app.h"
#include "app/buddy_stage/intro_run_model.h"
#include "app/buddy_stage/mascot_stage_geometry.h"
#include "app/buddy_stage/mascot_stage_model.h"
#include "app/buddy_stage/views/intro_run_painter.h"
#include "app/buddy_stage/views/mascot_stage_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace zivo;
using namespace zivo::buddy_stage;

char kBenchName[] = "buddy_stage_frame_bench";

constexpr double kFrame = 1.0 / 60;

QImage backingImage(QSizeF size, double dpr) {
    QImage image(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    return image;
}

// One frame of the reminder card's stage: the actor's step, then a repaint of
// the stage's backing image, the buddy holding his sign at the third nudge.
// Argument: the device pixel ratio.
void BM_StageFrame(benchmark::State& state) {
    zivo::buddy::bench::ensureGuiApp(kBenchName);
    const QSizeF size(400, 420);
    const double dpr = double(state.range(0));
    QImage image = backingImage(size, dpr);
    MascotStageModel model({.nudgeLevel = 3, .entry = MascotStageEntry::landed}, false);
    const double s = MascotStageGeometry::scaleIn(size, 150);
    model.layout(size.width(), MascotStageGeometry::kSceneWidth * s);
    while (!model.delivered()) model.frame(kFrame);
    const MascotStageLook look{.signText = QStringLiteral("Water the plants")};
    MascotStagePainter painter;
    for (auto _ : state) {
        model.frame(kFrame);
        image.fill(Qt::transparent);
        QPainter canvas(&image);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setRenderHint(QPainter::TextAntialiasing);
        painter.paint(canvas, size, model, look, std::nullopt);
        canvas.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(QStringLiteral("400 x 420 pt at DPR %1, nudge3 with its sign").arg(dpr).toStdString());
}
BENCHMARK(BM_StageFrame)->Arg(2)->Unit(benchmark::kMillisecond);

// One frame of the first-run intro 1000 points wide: the step of a buddy
// running after a progress that keeps moving, then a repaint.
// Argument: the device pixel ratio.
void BM_IntroFrame(benchmark::State& state) {
    zivo::buddy::bench::ensureGuiApp(kBenchName);
    const QSizeF size(1000, 150);
    const double dpr = double(state.range(0));
    QImage image = backingImage(size, dpr);
    IntroRunModel model(0, false);
    model.layout(size.width());
    IntroRunPainter painter;
    double progress = 0;
    for (auto _ : state) {
        progress = progress < 0.98 ? progress + 0.002 : 0;
        model.setProgress(progress);
        model.frame(kFrame);
        image.fill(Qt::transparent);
        QPainter canvas(&image);
        canvas.setRenderHint(QPainter::Antialiasing);
        painter.paint(canvas, size, model, false, buddy::MascotCharacter::girl, {});
        canvas.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(QStringLiteral("1000 x 150 pt at DPR %1, running").arg(dpr).toStdString());
}
BENCHMARK(BM_IntroFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
