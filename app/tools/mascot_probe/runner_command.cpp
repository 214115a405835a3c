/*
 * Drives one MascotRunner, never shown on a screen, from a script and prints what happens as JSON
 * lines. The options are checked and turned into a look, inputs and a random source before any
 * widget exists. After that each script step acts on the runner's model, on the buddy's place, on
 * the reduced-motion switch or on the manual ticker. Callbacks and place changes print as they
 * fire, tagged with the step counter, while print and render report the state on request.
 */
#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/mascot_event.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/buddy_place_name.h"
#include "app/buddy_stage/views/mascot_runner.h"
#include "app/tools/mascot_probe/gui_app.h"
#include "app/tools/mascot_probe/motion_options.h"
#include "app/tools/mascot_probe/probe_geometry.h"
#include "app/tools/mascot_probe/probe_script.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"
#include "platform/appearance/appearance.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QCoreApplication>
#include <QImage>

#include <chrono>
#include <cmath>
#include <optional>

namespace zivo::probe {
namespace {

using buddy_stage::ActiveBuddy;
using buddy_stage::BuddyPlace;
using buddy_stage::MascotRunner;
using buddy_stage::MascotRunnerInputs;
using buddy_stage::RunnerPointer;

Json pointJson(QPointF p) {
    return Json{{"x", p.x()}, {"y", p.y()}};
}

// The hand he hangs from, as the carry answers it for each character.
QPointF dangleHandOf(buddy::MascotCharacter character) {
    // The same two points are written out in runnerCell for the contact sheet, so a change here
    // has to be made there too if both are to hang him alike.
    return character == buddy::MascotCharacter::girl ? QPointF(0, -128) : QPointF(21.8, -51.2);
}

// Compares the text with the names of two events only. A real event outside this list gives
// nullopt just like a misspelt name, so a new cue has to be added to the list.
std::optional<buddy::MascotEvent> parseEvent(const QString& text) {
    for (const auto event : {buddy::MascotEvent::stickyNoteSlapped, buddy::MascotEvent::deliverySignShown})
        if (buddy::mascotEventName(event) == text) return event;
    return std::nullopt;
}

QImage paintRunner(MascotRunner& runner) {
    // A new QImage holds undefined pixels, so the fill on the next line is needed before painting.
    // DrawChildren without DrawWindowBackground then leaves everything the runner does not paint
    // transparent.
    QImage image(runner.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    runner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Reads two neighbouring words, starting at index from. Words after the pair are not looked at, so
// callers check the count themselves; "move 10 20" is read with from = 1 and needs three words.
std::optional<QPointF> parsePoint(const QStringList& words, int from) {
    if (words.size() < from + 2) return std::nullopt;
    const auto x = parseNumber(words[from]);
    const auto y = parseNumber(words[from + 1]);
    if (!x || !y) return std::nullopt;
    return QPointF(*x, *y);
}

// The strip runner on a buddy place of its own and a manual ticker.
int runRunner(const ProbeArgs& args) {
    const auto widthText = args.option(QStringLiteral("--width"));
    if (!args.positional.isEmpty() || !widthText)
        return fail(QStringLiteral(
            "usage: mascot-probe runner --width W [--character C] [--roam L,R,H] [--speed S] [--mischief SECONDS] "
            "[--random R,...] [--reduce-motion] [--window-height H]"));
    const auto width = parseNumber(*widthText);
    // Both ends are allowed, so 0 and 8192 pass.
    if (!width || *width < 0 || *width > 8192)
        return fail(QStringLiteral("--width is not a number from 0 to 8192: ") + *widthText);
    // The strip height is both the default and the lower limit. The refusal below spells it as
    // 144, so that text has to follow if the constant changes.
    double windowHeight = buddy_stage::MascotRunnerModel::kStripHeight;
    if (const auto text = args.option(QStringLiteral("--window-height"))) {
        const auto value = parseNumber(*text);
        if (!value || *value < windowHeight || *value > 4096)
            return fail(QStringLiteral("--window-height is not a number from 144 to 4096: ") + *text);
        windowHeight = *value;
    }
    buddy_stage::MascotRunnerLook look;
    if (const auto text = args.option(QStringLiteral("--character"))) {
        // Only boy changes the look. Both girl and a left-out option keep the character that
        // MascotRunnerLook starts with, and any other word is refused.
        if (*text == QLatin1String("boy")) {
            look.character = buddy::MascotCharacter::boy;
        } else if (*text != QLatin1String("girl")) {
            return fail(QStringLiteral("--character is not boy or girl: ") + *text);
        }
    }
    // This has to follow the parsing of the character, because the hand differs between the two.
    look.dangleHand = dangleHandOf(look.character);
    // motionConfigFrom and randomFrom each return either a value or a QString saying what was
    // refused. Both refusals return here, so the std::get calls further down cannot throw.
    const auto config = motionConfigFrom(args);
    if (const auto* refused = std::get_if<QString>(&config)) return fail(*refused);
    const auto random = randomFrom(args);
    if (const auto* refused = std::get_if<QString>(&random)) return fail(*refused);
    MascotRunnerInputs inputs{.motion = std::get<buddy_stage::BuddyMotionConfig>(config)};
    // Without a roam in the motion settings he counts as above the dock. The sheets' roamed()
    // shows the other side of the pair: a roam, and aboveDock false.
    inputs.aboveDock = !inputs.motion.roam;

    // Qt needs an application object before a widget can be built, so this stands ahead of the
    // runner. Bad options have already returned by now.
    ensureGuiApp();
    // The runner below is built from the tickers, the buddy and the appearance. Locals are
    // destroyed in reverse order, so all three are still alive when the runner goes.
    testing::ManualFrameTickerProvider tickers;
    ActiveBuddy buddy;
    // The desktop's reduced-motion switch, flipped by the script.
    platform::ManualAppearance appearance({.reducedMotion = args.flag(QStringLiteral("--reduce-motion"))});
    // event captures this by reference, so a line carries the value at the moment it prints rather
    // than 0. runFrames is handed the same counter.
    int step = 0;
    // Prints one object with the step and a single named value: onTapped(2) during step 3 gives
    // "step" 3 and "tapped" 2.
    const auto event = [&step](const char* key, Json value) { printJson(Json{{"step", step}, {key, value}}); };
    buddy_stage::MascotRunnerCallbacks callbacks{
        .onTapped = [&](int n) { event("tapped", n); },
        .onPickUp = [&](QPointF at) { event("pickUp", pointJson(at)); },
        .onDragMove = [&](QPointF at) { event("dragMove", pointJson(at)); },
        .onDragEnd =
            [&](QPointF at, QPointF v) {
                // event takes one value per key, so the point and the velocity are wrapped in one
                // object.
                event("dragEnd", Json{{"at", pointJson(at)}, {"velocity", pointJson(v)}});
            },
        .onRect = {},
        .onMenu = [&] { event("menu", true); },
        .onLog = [&](const QString& line) { event("log", json::fromQString(line)); }};
    MascotRunner runner({.tickers = tickers,
                         .buddy = buddy,
                         .motion = &appearance,
                         .random = std::get<buddy_stage::RandomSource>(random)},
                        look, inputs, std::move(callbacks), QStringLiteral("Zivo buddy"));
    // With no context object the lambda runs directly inside the signal, so place lines fall
    // between the callback lines in the order things happen. The connection is made after the
    // runner is built, so a change during its construction prints nothing.
    QObject::connect(&buddy, &ActiveBuddy::changed,
                     [&] { event("place", json::fromQString(buddy_stage::buddyPlaceName(buddy.place()))); });
    // lround rounds halves away from zero, so a width of 300.5 becomes 301.
    runner.resize(QSize(int(std::lround(*width)), int(std::lround(windowHeight))));
    // The image is dropped. A widget that was never shown has not yet had its resize event, and
    // rendering it delivers that, so the first step meets a runner that knows its size.
    paintRunner(runner);
    // Delivers the calls queued while the runner was built and painted, before the script begins.
    // Only MetaCall events are sent; other posted events stay in the queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);

    // Script points are in the runner's own view. The model gets both the strip point made from it
    // and the view point itself. The id is 0 each time, which is what cancel passes below.
    const auto pointerAt = [&runner](QPointF view) {
        return RunnerPointer{.id = 0, .local = runner.stripPoint(view), .window = view};
    };
    // Set by press, move and secondary, and read by release, which has no point of its own. After
    // "press 100 80" and "move 130 40" a release happens at 130, 40; before any of them it is 0,
    // 0.
    QPointF lastPointer;

    // The lambda answers nullopt for a step that went well and a message for one it refuses. It
    // takes the first word unchecked, so runScript must not pass an empty list.
    return runScript([&](const QStringList& words) -> std::optional<QString> {
        const QString& verb = words.first();
        const auto n = words.size();
        auto& model = runner.model();
        // The answer of runFrames is the answer of the step, so control does not reach the
        // sendPostedEvents at the end of the lambda. The callback it gets paints the runner.
        if (verb == QLatin1String("frame")) return runFrames(words, tickers, step, [&] { paintRunner(runner); });
        if (verb == QLatin1String("tap") && n == 1) {
            // Aims at the middle of where he is now, so a script can tap him without knowing how
            // far he has walked. Press and release follow with no frame between them, and
            // lastPointer is left alone.
            const RunnerPointer at = pointerAt(model.globalCharacterRect().center());
            model.press(at, true);
            model.release(at, {});
        } else if ((verb == QLatin1String("press") || verb == QLatin1String("move") ||
                    verb == QLatin1String("secondary")) &&
                   n == 3) {
            const auto point = parsePoint(words, 1);
            // The word count was checked above, so this is reached only when X or Y is not a
            // number.
            if (!point) return QStringLiteral("expected ") + verb + QStringLiteral(" X Y");
            lastPointer = *point;
            const RunnerPointer at = pointerAt(*point);
            if (verb == QLatin1String("press")) {
                model.press(at, true);
            } else if (verb == QLatin1String("move")) {
                model.move(at);
            } else {
                model.secondaryClick(at.local);
            }
        } else if (verb == QLatin1String("release") && (n == 1 || n == 3)) {
            // Starts as 0, 0, so a release without VX VY lets go with no speed.
            QPointF velocity;
            if (n == 3) {
                const auto v = parsePoint(words, 1);
                if (!v) return QStringLiteral("expected release [VX VY]");
                velocity = *v;
            }
            model.release(pointerAt(lastPointer), velocity);
        } else if (verb == QLatin1String("cancel") && n == 1) {
            // The id has to match the one pointerAt gives.
            model.cancel(0);
        } else if (verb == QLatin1String("place") && n >= 2 && n <= 4) {
            const QString& place = words[1];
            if (place == QLatin1String("climbing")) {
                buddy.startClimb(nullptr);
            } else if (place == QLatin1String("stage")) {
                buddy.toStage();
            } else if (place == QLatin1String("dragging")) {
                buddy.startDrag(nullptr);
            } else if (place == QLatin1String("returning")) {
                std::optional<double> x;
                bool fromLeft = false;
                // X and from-left may come in either order and both may be left out. "place
                // returning 120 from-left" gives x 120 and fromLeft true; "place returning" gives
                // no x and false.
                for (int i = 2; i < n; ++i) {
                    if (words[i] == QLatin1String("from-left")) {
                        fromLeft = true;
                    } else if (const auto value = parseNumber(words[i])) {
                        x = *value;
                    } else {
                        return QStringLiteral("expected place returning [X] [from-left]");
                    }
                }
                buddy.returnToStrip(fromLeft, x);
            } else {
                return QStringLiteral("not a place: climbing, stage, dragging or returning: ") + place;
            }
        } else if (verb == QLatin1String("hold") && n == 2) {
            // Starts from a copy of the present inputs, so only the held state changes and the
            // motion settings and aboveDock carry over.
            MascotRunnerInputs next = model.inputs();
            if (words[1] == QLatin1String("none")) {
                next.holdState.reset();
            } else if (const auto state = buddy::mascotStateFromName(words[1])) {
                next.holdState = *state;
            } else {
                return QStringLiteral("not a state: ") + words[1];
            }
            runner.setInputs(next);
        } else if (verb == QLatin1String("cue") && n == 2) {
            const auto cue = parseEvent(words[1]);
            if (!cue) return QStringLiteral("not an event: ") + words[1];
            // The handler is tested first, so a cue with none set does nothing and still counts as
            // a good step.
            if (model.actor().onEvent) model.actor().onEvent(*cue);
        } else if (verb == QLatin1String("reduce-motion") && n == 2 &&
                   (words[1] == QLatin1String("on") || words[1] == QLatin1String("off"))) {
            // The condition above lets only on and off through, so a plain comparison with on is
            // enough here.
            appearance.set({.reducedMotion = words[1] == QLatin1String("on")});
        } else if (verb == QLatin1String("print") && n == 1) {
            // Begins as an array, so a runner with no notes prints an empty list and not null.
            Json notes = Json::array();
            for (const auto& note : model.notes())
                notes.push_back(Json{
                    {"x", note.x}, {"y", note.y}, {"rotation", note.rotation}, {"text", json::fromQString(note.text)}});
            // These three may be absent. They are printed as null then, so every print line has
            // the same keys.
            const auto x = model.motion().x();
            const auto stripX = buddy.stripX();
            const auto rect = model.lastRect();
            printJson(Json{{"step", step},
                           {"x", x ? Json(*x) : Json(nullptr)},
                           {"facing", model.motion().facing()},
                           {"actorState", json::fromQString(buddy::mascotStateName(model.actor().state()))},
                           {"clock", model.actor().clock()},
                           {"emotion", json::fromQString(buddy::mascotEmotionName(model.emotionNow()))},
                           {"emotionTime", model.emotionTime()},
                           {"place", json::fromQString(buddy_stage::buddyPlaceName(buddy.place()))},
                           {"stripX", stripX ? Json(*stripX) : Json(nullptr)},
                           {"lifted", model.lifted()},
                           {"carrying", model.carrying()},
                           {"notes", notes},
                           {"rect", rect ? rectJson(*rect) : Json(nullptr)},
                           {"ticking", runner.ticking()},
                           {"tapCount", model.tapCount()},
                           {"gait", json::fromQString(buddy_stage::buddyGaitName(model.motion().gait()))},
                           {"directed", model.motion().directed()}});
            // Leaves before the queued calls are sent, so printing does not itself move anything
            // along.
            return std::nullopt;
        } else if (verb == QLatin1String("render") && n == 2) {
            // Paints the present state without giving the ticker a frame. The printed size is that
            // of the image, which matches the runner's own size.
            const QImage image = paintRunner(runner);
            if (!image.save(words[1], "PNG")) return QStringLiteral("could not write ") + words[1];
            printJson(Json{{"out", json::fromQString(words[1])}, {"width", image.width()}, {"height", image.height()}});
            return std::nullopt;
        } else {
            // A known verb with the wrong number of words also ends here, such as "tap 3".
            return QStringLiteral(
                "not a step: expected frame, tap, press, move, release, cancel, secondary, place, hold, cue, "
                "reduce-motion, print or render");
        }
        // What waits for the end of a notification runs before the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return std::nullopt;
    });
}

// The constant exists for its initialiser, which registers the command during static
// initialisation; nothing reads the value. The first list names options that take a value and the
// second the bare flags, matching how runRunner asks for them. An option read by a new line above
// has to be added here as well.
[[maybe_unused]] const bool runnerCommandRegistered = registerProbeCommand(
    "runner", &runRunner,
    {"--width", "--character", "--roam", "--speed", "--mischief", "--jitter", "--random", "--window-height"},
    {"--reduce-motion"});

}  // namespace
}  // namespace zivo::probe
