/*
 * Makes a contact sheet of the strip runner by letting its model really run to each moment instead
 * of setting a pose. A SheetRunner joins a model to its own place and to a queue of scripted
 * random draws, and moves it on in steps of a sixtieth of a second. The builders bring a runner to
 * its moment while the sheet is put together, and runnerCell wraps it in a function that paints it
 * later as it then stands. The finished sheet is registered under the kind "runner".
 */
#include "app/buddy/model/mascot_event.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/mascot_runner_model.h"
#include "app/buddy_stage/views/mascot_runner_painter.h"
#include "app/tools/mascot_probe/contact_sheet.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

namespace zivo::probe {
namespace {

using buddy::MascotState;
using buddy_stage::ActiveBuddy;
using buddy_stage::MascotRunnerInputs;
using buddy_stage::MascotRunnerLook;
using buddy_stage::MascotRunnerModel;
using buddy_stage::RunnerPointer;

constexpr double kFrame = 1.0 / 60;
// Used both for the cells of the sheet and for laying out each model, so one cell shows exactly
// one strip.
constexpr QSize kCell{300, 144};
// Where the code renderer's pointer bounds sit in the runner's box.
const QRectF kBodyHit(18.24, 19.2, 40.32, 72);

// One runner on a place of its own, fed scripted draws.
struct SheetRunner {
    // The model keeps a function that captures this, so a SheetRunner must stay at one address;
    // the builders hold it through a shared_ptr. In the initialiser, draws inside the brackets is
    // the parameter and not the member.
    explicit SheetRunner(MascotRunnerInputs inputs, std::deque<double> draws = {}, bool still = false)
        : draws(std::move(draws)),
          model(
              buddy, inputs, {}, [this] { return next(); }, kBodyHit, still) {
        model.layout(QSizeF(kCell), QPointF());
    }
    // Gives the scripted draws in order, then 0.5 for ever, so a long run cannot exhaust the
    // script. A queue of just 0.2 yields 0.2, 0.5, 0.5 and so on.
    double next() {
        if (draws.empty()) return 0.5;
        const double r = draws.front();
        draws.pop_front();
        return r;
    }
    void run(double seconds) {
        // Time is rounded up to whole frames: 0.07 s takes five, or about 0.083 s. The 1e-9
        // absorbs the rounding of the repeated sum, so 0.1 s is six frames and never seven.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) model.frame(kFrame);
    }
    // Members are built in this order. The model is given the buddy and a function that reads
    // draws, so both have to be declared above it.
    std::deque<double> draws;
    ActiveBuddy buddy;
    MascotRunnerModel model;
};

// A roam in the middle of the cell, so every scene fits.
MascotRunnerInputs roamed(std::optional<MascotState> hold = std::nullopt) {
    // The range from 40 to 260 leaves 40 free at each side of the 300 wide cell, with home at its
    // middle, 150.
    return {.motion = {.roam = buddy_stage::BuddyRoam{40, 260, 150}}, .holdState = hold, .aboveDock = false};
}

Cell runnerCell(const QString& label, std::shared_ptr<SheetRunner> runner,
                buddy::MascotCharacter character = buddy::MascotCharacter::girl) {
    // The function below shares ownership of the runner and painter, so both live until the sheet
    // is drawn. It paints whatever state the last run left, so all stepping has to be done before
    // then.
    auto painter = std::make_shared<buddy_stage::MascotRunnerPainter>();
    const MascotRunnerLook look{
        .character = character,
        .dangleHand = character == buddy::MascotCharacter::girl ? QPointF(0, -128) : QPointF(21.8, -51.2)};
    return {label, [runner, painter, look](QPainter& canvas, QSizeF) {
                painter->paint(canvas, runner->model, look, std::nullopt);
            }};
}

std::shared_ptr<SheetRunner> wandering(const std::function<void(SheetRunner&)>& start, double seconds) {
    auto runner = std::make_shared<SheetRunner>(roamed());
    // Six frames pass before start is called, so it acts on a model that is already going. This
    // runner has no scripted draws, so one pushed by start is the next to be read.
    runner->run(0.1);
    start(*runner);
    runner->run(seconds);
    return runner;
}

// A walk, a run or an act started by a wander decision, from its draws: r1,
// the side and the amount.
std::shared_ptr<SheetRunner> decided(std::deque<double> draws, double seconds) {
    // The delays before the first decision and after it.
    draws.push_front(0.5);
    // With both pushed in front, the draws {0.5, 0.7, 0.9} are read as 0.5, 0.5, 0.5, 0.7, 0.9.
    draws.push_front(0.5);
    auto inputs = roamed();
    // An interval of 1 with no jitter fixes when the first decision comes, so seconds counts from
    // there: 1.2 means a run of 2.2 s in all.
    inputs.motion.mischiefSeconds = 1;
    inputs.motion.jitter = 0;
    auto runner = std::make_shared<SheetRunner>(inputs, std::move(draws));
    runner->run(1 + seconds);
    return runner;
}

std::shared_ptr<SheetRunner> lifted(double seconds) {
    auto runner = std::make_shared<SheetRunner>(roamed());
    runner->run(0.2);
    // Taken before the press, so both pointer positions are measured from where he stood.
    const QPointF body = runner->model.characterRect().center();
    runner->model.press({.id = 1, .local = body, .window = body}, true);
    // Moves the pointer 50 units, 30 right and 40 up, as y grows downwards. There is no release,
    // so he is still held when the cell is painted.
    const QPointF to = body + QPointF(30, -40);
    runner->model.move({.id = 1, .local = to, .window = to});
    runner->run(seconds);
    return runner;
}

// Notes slapped 0.35 s apart, each from a spot further right (a new home
// puts him there at once), the last one `lastAge` old.
std::shared_ptr<SheetRunner> withNotes(int count, double lastAge) {
    auto runner = std::make_shared<SheetRunner>(roamed());
    runner->run(0.1);
    for (int i = 0; i < count; ++i) {
        auto spot = roamed();
        // Spreads the homes evenly from 40 to 220, inside the roam. Eight notes are about 25.7
        // apart and two sit at the ends; the max keeps a single note from dividing by zero.
        spot.motion.roam->home = 40 + 180.0 * i / std::max(1, count - 1);
        runner->model.setInputs(spot);
        runner->model.actor().onEvent(buddy::MascotEvent::stickyNoteSlapped);
        // Earlier notes age through every later run. With two notes and lastAge 3.25 the first is
        // 0.35 + 3.25 = 3.6 s old, the time named in the label "notes fading".
        runner->run(i + 1 < count ? 0.35 : lastAge);
    }
    return runner;
}

// The strip runner: wandering, slapping notes, lifted and holding poses.
SheetLayout runnerSheet() {
    SheetLayout sheet{kCell, 3, {}};
    sheet.cells.push_back(runnerCell(QStringLiteral("standing at home"), wandering([](SheetRunner&) {}, 1)));
    // The first draw chooses what he does: 0.5 shows a walk, 0.05 a run and 0.2 the sticky note
    // act. The second chooses the side, 0.7 for left and 0.2 for right.
    sheet.cells.push_back(runnerCell(QStringLiteral("walking left"), decided({0.5, 0.7, 0.9}, 1.2)));
    sheet.cells.push_back(runnerCell(QStringLiteral("running right, leaning"), decided({0.05, 0.2, 0.5}, 0.9)));
    sheet.cells.push_back(runnerCell(QStringLiteral("tapped: spin"), wandering(
                                                                         [](SheetRunner& r) {
                                                                             // Queued before the tap, so it is there when the
                                                                             // reaction is chosen: 0.5 shows the spin, and 0.9 in
                                                                             // the next cell the run away.
                                                                             r.draws.push_back(0.5);
                                                                             r.model.tap();
                                                                         },
                                                                         0.4)));
    sheet.cells.push_back(runnerCell(QStringLiteral("tapped: run away"), wandering(
                                                                             [](SheetRunner& r) {
                                                                                 r.draws.push_back(0.9);
                                                                                 r.model.tap();
                                                                             },
                                                                             0.6)));
    sheet.cells.push_back(runnerCell(QStringLiteral("sticky note act, slapped"), decided({0.2, 0.5, 0.9}, 0.7)));
    sheet.cells.push_back(runnerCell(QStringLiteral("eight notes"), withNotes(8, 0.2)));
    sheet.cells.push_back(runnerCell(QStringLiteral("notes fading (3.6 s)"), withNotes(2, 3.25)));
    sheet.cells.push_back(runnerCell(
        QStringLiteral("note popping in"),
        wandering([](SheetRunner& r) { r.model.actor().onEvent(buddy::MascotEvent::stickyNoteSlapped); }, 0.07)));
    sheet.cells.push_back(runnerCell(QStringLiteral("lifted 0.06 s"), lifted(0.06)));
    sheet.cells.push_back(runnerCell(QStringLiteral("lifted, dangling"), lifted(0.6)));
    sheet.cells.push_back(runnerCell(QStringLiteral("boy lifted"), lifted(0.6), buddy::MascotCharacter::boy));
    for (const MascotState hold : {MascotState::listen, MascotState::think, MascotState::talk}) {
        // The hold is in the inputs from the start, and 1.2 s of frames carry him into the pose
        // before it is drawn.
        auto runner = std::make_shared<SheetRunner>(roamed(hold));
        runner->run(1.2);
        sheet.cells.push_back(runnerCell(QStringLiteral("holding ") + buddy::mascotStateName(hold), runner));
    }
    auto bored = std::make_shared<SheetRunner>(roamed());
    bored->model.feel(buddy::MascotEmotion::bored, 25);
    bored->run(1);
    sheet.cells.push_back(runnerCell(QStringLiteral("bored"), bored));
    // Built with still set and never run, so this cell shows the model as it is before its first
    // frame.
    sheet.cells.push_back(runnerCell(QStringLiteral("reduced motion"),
                                     std::make_shared<SheetRunner>(roamed(), std::deque<double>{}, true)));
    sheet.cells.push_back(
        runnerCell(QStringLiteral("boy walking"), decided({0.5, 0.7, 0.9}, 1.2), buddy::MascotCharacter::boy));
    return sheet;
}

// Registers at static initialisation, which is how the sheet command learns of this kind without
// naming it in its own table.
[[maybe_unused]] const bool runnerSheetsRegistered = registerSheet("runner", &runnerSheet);

}  // namespace
}  // namespace zivo::probe
