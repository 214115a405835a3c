/*
 * Builds two contact sheets that show the delivery stage and the intro run at chosen moments. Each
 * cell gets a fresh model, which is stepped to its moment with fixed frames while the sheet is put
 * together. The cell's closure later paints that finished state, so drawing does not advance time.
 * Both sheets are registered by name while the program starts.
 */
#include "app/buddy_stage/intro_run_model.h"
#include "app/buddy_stage/mascot_stage_geometry.h"
#include "app/buddy_stage/mascot_stage_model.h"
#include "app/buddy_stage/views/intro_run_painter.h"
#include "app/buddy_stage/views/mascot_stage_painter.h"
#include "app/tools/mascot_probe/contact_sheet.h"

#include <memory>

namespace zivo::probe {
namespace {

using buddy_stage::IntroRunModel;
using buddy_stage::MascotStageEntry;
using buddy_stage::MascotStageInputs;
using buddy_stage::MascotStageModel;

// One fixed step for both models, so a cell shows the same moment on every run, whatever the speed
// of the machine.
constexpr double kFrame = 1.0 / 60;
constexpr QSize kStageCell{240, 300};

// A stage model stepped through `seconds` of 60 frames a second, then given
// `then` and stepped `thenSeconds` more.
std::shared_ptr<MascotStageModel> steppedStage(const MascotStageInputs& inputs, double seconds,
                                               const MascotStageInputs& then = {}, double thenSeconds = -1,
                                               bool still = false) {
    // The layout has to be set before the first frame, since the run depends on the room. The
    // scale is the one for a target height of 150 in this cell.
    auto model = std::make_shared<MascotStageModel>(inputs, still);
    const double s = buddy_stage::MascotStageGeometry::scaleIn(QSizeF(kStageCell), 150);
    model->layout(kStageCell.width(), buddy_stage::MascotStageGeometry::kSceneWidth * s);
    const auto run = [&model](double length) {
        // The small margin absorbs the rounding that builds up in t, so 0.3 s is 18 frames and not
        // 19. A length of 0 runs none. afterFrame follows even when the model is not ticking and
        // its frame is skipped.
        for (double t = 0; t < length - 1e-9; t += kFrame) {
            if (model->ticking()) model->frame(kFrame);
            model->afterFrame();
        }
    };
    run(seconds);
    // A negative time means there is no second part. With 0 the new inputs are still set, but no
    // frame follows them.
    if (thenSeconds >= 0) {
        model->setInputs(then);
        run(thenSeconds);
    }
    return model;
}

Cell stageCell(const QString& label, std::shared_ptr<MascotStageModel> model) {
    auto painter = std::make_shared<buddy_stage::MascotStagePainter>();
    // The closure shares ownership of the model and the painter, so both outlive this function for
    // as long as the cell keeps it.
    return {label, [model, painter](QPainter& canvas, QSizeF size) {
                painter->paint(canvas, size, *model, {.signText = QStringLiteral("Water the plants")}, std::nullopt);
            }};
}

// The stage through one delivery: the run-in, the sign, the nudges, a snooze,
// the exit, and the still stage of reduced motion.
SheetLayout stageSheet() {
    SheetLayout sheet{kStageCell, 4, {}};
    const MascotStageInputs runIn{.startFacingRight = true};
    for (const double t : {0.3, 0.8, 1.3})
        sheet.cells.push_back(stageCell(QStringLiteral("run-in %1 s").arg(t), steppedStage(runIn, t)));
    sheet.cells.push_back(stageCell(QStringLiteral("sign shown 2.9 s"), steppedStage(runIn, 2.9)));
    sheet.cells.push_back(stageCell(QStringLiteral("holding 4 s"), steppedStage(runIn, 4)));
    for (const int level : {1, 2, 3}) {
        // Copied from the run-in so that just the level differs. The change comes after 180
        // frames, and the cell shows the stage 42 frames later.
        MascotStageInputs nudged = runIn;
        nudged.nudgeLevel = level;
        sheet.cells.push_back(stageCell(QStringLiteral("nudge %1").arg(level), steppedStage(runIn, 3, nudged, 0.7)));
    }
    MascotStageInputs snoozed = runIn;
    snoozed.snoozed = true;
    snoozed.emotion = buddy::MascotEmotion::grumpy;
    sheet.cells.push_back(stageCell(QStringLiteral("snoozed, grumpy"), steppedStage(runIn, 3, snoozed, 1)));
    MascotStageInputs leaving = runIn;
    leaving.leaving = true;
    for (const double t : {0.2, 0.45})
        sheet.cells.push_back(stageCell(QStringLiteral("exit %1 s").arg(t), steppedStage(runIn, 3, leaving, t)));
    // No frame is run and no second inputs are set, so this is the still model just as its layout
    // leaves it.
    sheet.cells.push_back(
        stageCell(QStringLiteral("reduced motion"), steppedStage({.entry = MascotStageEntry::runIn}, 0, {}, -1, true)));
    return sheet;
}

constexpr QSize kIntroCell{420, 150};

// An intro started at `start`, given `progress` and stepped `seconds`.
std::shared_ptr<IntroRunModel> steppedIntro(double start, double progress, double seconds, bool still = false) {
    auto model = std::make_shared<IntroRunModel>(start, still);
    model->layout(kIntroCell.width());
    // The progress is set after the layout and differs from the start where the cell shows a run:
    // from 0.125 to 0.5, stopped after 15 frames, he is still on his way.
    model->setProgress(progress);
    for (double t = 0; t < seconds - 1e-9; t += kFrame) {
        if (model->ticking()) model->frame(kFrame);
        model->afterFrame();
    }
    return model;
}

Cell introCell(const QString& label, std::shared_ptr<IntroRunModel> model, bool dark = false) {
    auto painter = std::make_shared<buddy_stage::IntroRunPainter>();
    return {label, [model, painter, dark](QPainter& canvas, QSizeF size) {
                // The dark cell paints its own backdrop first, and the painter gets the same flag.
                // A light cell leaves the sheet's background as it is.
                if (dark) canvas.fillRect(QRectF(QPointF(0, 0), size), QColor(0x1C, 0x1A, 0x2A));
                painter->paint(canvas, size, *model, dark, buddy::MascotCharacter::girl, {});
            }};
}

// The intro at several progresses, running, celebrating and leaving.
SheetLayout introSheet() {
    SheetLayout sheet{kIntroCell, 2, {}};
    sheet.cells.push_back(introCell(QStringLiteral("progress 0"), steppedIntro(0, 0, 0.5)));
    sheet.cells.push_back(introCell(QStringLiteral("0.125, settled"), steppedIntro(0, 0.125, 2)));
    sheet.cells.push_back(introCell(QStringLiteral("running to 0.5"), steppedIntro(0.125, 0.5, 0.25)));
    sheet.cells.push_back(introCell(QStringLiteral("0.9, standing"), steppedIntro(0.9, 0.9, 2)));
    // This cell and the next share one model setup and differ in time alone: 90 frames after
    // reaching 1 he celebrates, and after 162 he is running off.
    sheet.cells.push_back(introCell(QStringLiteral("full, celebrating"), steppedIntro(0.9, 1, 1.5)));
    sheet.cells.push_back(introCell(QStringLiteral("running off"), steppedIntro(0.9, 1, 2.7)));
    sheet.cells.push_back(introCell(QStringLiteral("reduced motion 0.6"), steppedIntro(0.6, 0.6, 0, true)));
    sheet.cells.push_back(introCell(QStringLiteral("dark 0.7"), steppedIntro(0.7, 0.7, 2), true));
    return sheet;
}

[[maybe_unused]] const bool stageRegistered = registerSheet("stage", &stageSheet);
[[maybe_unused]] const bool introRegistered = registerSheet("intro", &introSheet);

}  // namespace
}  // namespace zivo::probe
