/*
 * Implements the sub-commands `strip`, `bedtime`, `strip-intro` and `strip-inputs`, which drive
 * the strip's logic without its views and print JSON. `strip` reads steps from standard input:
 * runStepScript splits each line, StripScript applies it to the strip state and the harness, and
 * flush prints what came of it. The other three compute one answer from their options. Where a
 * harness is used, the settings are stored before it is started, and bad options are refused
 * before it is built.
 */
#include "app/buddy/model/settings_look.h"
#include "app/buddy_stage/buddy_place_name.h"
#include "app/buddy_stage/presence_mood.h"
#include "app/buddy_stage/views/dangle_hand.h"
#include "app/delivery/testing/delivery_harness.h"
#include "app/strip/bedtime.h"
#include "app/strip/buddy_strip_state.h"
#include "app/strip/presence_pose.h"
#include "app/strip/strip_intro_text.h"
#include "app/strip/strip_runner_setup.h"
#include "app/tools/delivery_probe/desktop_options.h"
#include "app/tools/delivery_probe/step_script.h"
#include "app/tools/probe/probe_command.h"
#include "testing/channels/encodable_json.h"
#include "testing/qt/qt_test_support.h"

#include <QRegularExpression>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace zivo::probe {
namespace {

using buddy_stage::BuddyPlace;
using delivery::testing::DeliveryHarness;

double number(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) throw StepError(QStringLiteral("not a number: ") + text);
    return value;
}

// The count includes the verb itself: `grab X Y` needs 3.
void need(const std::vector<StepWord>& words, std::size_t count, const char* form) {
    if (words.size() != count) throw StepError(QStringLiteral("expected: ") + QString::fromLatin1(form));
}

Json pointJson(QPointF point) {
    return Json{{"x", point.x()}, {"y", point.y()}};
}

// "HH:MM" within 00:00..23:59; none otherwise.
std::optional<ClockTime> clockTime(const QString& text) {
    // Static, so the pattern is built once. The hour may have one digit, the minute needs two:
    // `7:05` reads, `7:5` does not.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    // The pattern lets 24:00 and 12:75 through; this range check refuses them.
    if (hour > 23 || minute > 59) return std::nullopt;
    return ClockTime(hour, minute);
}

// --settings SETTINGS-JSON and --character C over the defaults. The reason
// when they do not read.
std::optional<QString> readSettings(const ProbeArgs& args, BuddySettings& settings) {
    // Starts from an empty object, so fromJson is asked even when neither option is given.
    Json json = Json::object();
    if (const auto text = args.option(QStringLiteral("--settings"))) {
        json = Json::parse(text->toStdString(), nullptr, false);
        if (json.is_discarded() || !json.is_object()) return QStringLiteral("--settings is not a JSON object");
    }
    if (const auto character = args.option(QStringLiteral("--character"))) {
        if (*character != u"girl" && *character != u"boy")
            return QStringLiteral("--character is girl or boy: ") + *character;
        // Written after the settings are parsed, so `--character` wins over a character inside
        // `--settings`.
        json["character"] = character->toStdString();
    }
    QString why;
    const std::optional<BuddySettings> read = BuddySettings::fromJson(json, &why);
    // `settings` is assigned after this check and stays untouched on a refusal.
    if (!read) return QStringLiteral("--settings: ") + why;
    settings = *read;
    return std::nullopt;
}

// Both callers do this before harness.start(), so the harness starts with these settings in its
// store.
void useSettings(DeliveryHarness& harness, const BuddySettings& settings) {
    zivo::testing::runTask(harness.store().settings().set(settings));
}

// The strip's logic on the delivery harness, its host holding the overlay's
// answer until the script gives it.
class StripScript {
public:
    // The state is wired to the harness' own parts and h_ is a reference, so the harness must
    // outlive the script. The character is captured by value: the hand stays that of the starting
    // character for the whole script. The strip counts as shown throughout.
    StripScript(DeliveryHarness& h, buddy::MascotCharacter character)
        : h_(h),
          state_({.controller = h.controller(),
                  .buddy = h.buddy(),
                  .bridge = h.bridge(),
                  .speaker = h.speaker(),
                  .hand = [character] { return buddy_stage::dangleHandFor(character); },
                  .shown = [] { return true; }}) {}

    // Expects at least one word; runStepScript guarantees it by skipping blank lines. Each verb
    // checks its word count before it reads its arguments, and a StepError leaves the function
    // before the flush at the end, which is why runStepScript flushes on its own when a step
    // fails.
    void step(const std::vector<StepWord>& words) {
        const QString& verb = words[0].text;
        if (verb == u"report") {
            need(words, 3, "report MS X,Y,W,H|zero");
            // The script gives the time first and the rectangle second, while moved() takes them
            // the other way round. The time is rounded to a whole number.
            state_.moved(rect(words[2].text), std::int64_t(std::llround(number(words[1].text))));
        } else if (verb == u"tapped") {
            need(words, 2, "tapped N");
            bool ok = false;
            const int count = words[1].text.toInt(&ok);
            if (!ok || count < 1) throw StepError(QStringLiteral("not a click count: ") + words[1].text);
            state_.tapped(count);
        } else if (verb == u"land-line") {
            need(words, 1, "land-line");
            // Prints what earlier actions left behind first, so the output keeps the order of
            // events.
            flush();
            printJson(Json{{"landLine", state_.landLine().toStdString()}});
        } else if (verb == u"place") {
            need(words, 2, "place PLACE");
            moveTo(words[1].text);
        } else if (verb == u"strip-x") {
            need(words, 2, "strip-x X|none");
            // `none` clears the position; it is tested first because number() would throw on it.
            h_.buddy().setStripX(words[1].text == u"none" ? std::nullopt
                                                          : std::optional<double>(number(words[1].text)));
        } else if (verb == u"grab") {
            need(words, 3, "grab X Y");
            // The hold must be in place before grab() runs. It keeps the overlay's answer back, so
            // the pick-up stays pending over the following steps until an `overlay` step releases
            // it.
            h_.host().hold(QStringLiteral("showBuddyOverlay"));
            h_.run(state_.grab(QPointF(number(words[1].text), number(words[2].text))), QStringLiteral("grab"));
        } else if (verb == u"overlay") {
            need(words, 2, "overlay GEOMETRY-JSON|none");
            overlay(words[1]);
        } else if (verb == u"drag-end") {
            need(words, 5, "drag-end X Y VX VY");
            dragEnd(QPointF(number(words[1].text), number(words[2].text)),
                    QPointF(number(words[3].text), number(words[4].text)));
        } else if (verb == u"menu") {
            need(words, 2, "menu INDEX|none");
            // Stays an empty value for `none`, which stands for a menu closed without a choice.
            engine::EncodableValue answer;
            if (words[1].text != u"none") answer = std::int64_t(std::llround(number(words[1].text)));
            // Set before menu() runs, so that the answer is ready when the host is asked.
            h_.host().answer(QStringLiteral("showContextMenu"), answer);
            h_.run(state_.menu(), QStringLiteral("menu"));
        } else if (verb == u"print") {
            need(words, 1, "print");
            flush();
            printJson(state());
        } else {
            throw StepError(QStringLiteral("unknown step: ") + verb);
        }
        // Runs after each step that succeeded, so its effects are printed before the next line is
        // read.
        flush();
    }

    // The harness' lines in the strip's own words.
    void flush() {
        // Lets pending work run first, so that take() also returns the lines it causes.
        h_.pump();
        for (Json line : h_.take()) {
            // The `t` entry is dropped from all lines, so the printed output does not carry it.
            line.erase("t");
            // A buddyLog call is reduced to its message. Other host calls, and lines with `say` or
            // `place`, are printed as they are; the rest is dropped silently.
            if (line.contains("host") && line["host"] == "buddyLog") {
                printJson(Json{{"log", line["args"]["message"]}});
            } else if (line.contains("host") || line.contains("say") || line.contains("place")) {
                printJson(line);
            }
        }
    }

private:
    static QRectF rect(const QString& text) {
        // `zero` gives a default QRectF, whose position and size are 0.
        if (text == u"zero") return QRectF();
        const auto v = numbers(text, 4, 4);
        if (!v) throw StepError(QStringLiteral("not a rectangle X,Y,W,H: ") + text);
        return QRectF((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
    }

    // Puts the buddy in a place through its own transitions. `strip` is the full way home,
    // returnToStrip() and then arrivedHome(), while `returning` stops after the first call. Climb
    // and drag are started with a null argument, so no real climb or drag object stands behind
    // those places.
    void moveTo(const QString& place) {
        buddy_stage::ActiveBuddy& buddy = h_.buddy();
        if (place == u"strip") {
            buddy.returnToStrip();
            buddy.arrivedHome();
        } else if (place == u"returning") {
            buddy.returnToStrip();
        } else if (place == u"stage") {
            buddy.toStage();
        } else if (place == u"climbing") {
            buddy.startClimb(nullptr);
        } else if (place == u"dragging") {
            buddy.startDrag(nullptr);
        } else {
            throw StepError(QStringLiteral("unknown place: ") + place);
        }
    }

    void overlay(const StepWord& word) {
        engine::EncodableValue answer;
        // A plain word other than `none` has no json and is refused, as are JSON strings and
        // lists.
        if (word.text != u"none") {
            if (!word.json || !word.json->is_object())
                throw StepError(QStringLiteral("the overlay's answer is a JSON object or none"));
            answer = zivo::testing::fromJson(*word.json);
        }
        // An answer needs a waiting call, so `overlay` has to follow a `grab` whose request is
        // still held.
        if (!h_.host().holding(QStringLiteral("showBuddyOverlay")))
            throw StepError(QStringLiteral("no pick-up waits for the overlay"));
        h_.host().release(QStringLiteral("showBuddyOverlay"), answer);
    }

    void dragEnd(QPointF at, QPointF velocity) {
        // Copied before dragEnd(), which may let go of the state's drag; the shared pointer keeps
        // the origin readable for the line printed below.
        const std::shared_ptr<buddy_stage::BuddyDrag> drag = state_.drag();
        state_.dragEnd(at, velocity);
        // Without a drag, dragEnd() has still been called, but there is no release to print.
        if (!drag) return;
        // What the release set off is printed ahead of the release line. That line gives the point
        // relative to the strip plus the strip's origin: (20, -30) with an origin of (100, 800)
        // prints as (120, 770).
        flush();
        printJson(
            Json{{"dragRelease", {{"at", pointJson(drag->stripOrigin() + at)}, {"velocity", pointJson(velocity)}}}});
    }

    Json state() {
        // `drag` and `carryGeometry` are null from the start, so both keys are printed even when
        // there is nothing to tell.
        Json out{{"carrying", state_.carrying()}, {"drag", nullptr}, {"carryGeometry", nullptr}};
        if (const auto& drag = state_.drag()) {
            out["drag"] = Json{{"target", pointJson(drag->target())},
                               {"pivot", pointJson(drag->pivot())},
                               {"floor", drag->floor()},
                               {"hand", pointJson(drag->hand())},
                               {"stripOrigin", pointJson(drag->stripOrigin())}};
        }
        delivery::ReminderDeliveryController& controller = h_.controller();
        // The geometry can be read by taking it, so it is handed back below; without that, a
        // `print` step would change what the steps after it see.
        const std::optional<desktop::EntranceGeometry> geometry = controller.takeCarryGeometry();
        if (geometry) {
            out["carryGeometry"] = Json{{"width", geometry->size.width()},
                                        {"height", geometry->size.height()},
                                        {"displayId", geometry->displayId ? Json(*geometry->displayId) : Json()}};
        }
        controller.setCarryGeometry(geometry);
        out["place"] = buddy_stage::buddyPlaceName(h_.buddy().place()).toStdString();
        return out;
    }

    DeliveryHarness& h_;
    strip::BuddyStripState state_;
};

int runStrip(const ProbeArgs& args) {
    if (!args.positional.isEmpty())
        return fail(
            QStringLiteral("usage: delivery-probe strip [--character C] [--settings SETTINGS-JSON] "
                           "[--display ID,W,H,VX,VY,VW,VH[,MMWIDTH] --home FX,FY]"));
    DeliveryHarness::Options options;
    if (auto refused = readDesktopOptions(args, options)) return fail(*refused);
    BuddySettings settings;
    if (auto refused = readSettings(args, settings)) return fail(*refused);
    DeliveryHarness harness(options);
    useSettings(harness, settings);
    harness.start();
    // Throws away the lines of the start-up, so the output begins with the first step.
    harness.take();

    StripScript script(harness, buddy::characterFor(settings));
    return runStepScript(script);
}

int runBedtime(const ProbeArgs& args) {
    const auto at = args.option(QStringLiteral("--at"));
    if (!args.positional.isEmpty() || !at)
        return fail(QStringLiteral("usage: delivery-probe bedtime --at HH:MM [--quiet HH:MM,HH:MM]"));
    const std::optional<ClockTime> now = clockTime(*at);
    if (!now) return fail(QStringLiteral("--at is not a time of day HH:MM: ") + *at);
    // Quiet hours are switched off explicitly, so without `--quiet` the answer does not rest on
    // the default settings.
    BuddySettings::Changes changes{.quietHoursEnabled = false};
    if (const auto quiet = args.option(QStringLiteral("--quiet"))) {
        const QStringList ends = quiet->split(QLatin1Char(','));
        // Exactly two parts are needed. Their order is not checked, so a span over midnight such
        // as 22:00,07:00 is passed on as it stands.
        const std::optional<ClockTime> start = ends.size() == 2 ? clockTime(ends[0]) : std::nullopt;
        const std::optional<ClockTime> end = ends.size() == 2 ? clockTime(ends[1]) : std::nullopt;
        if (!start || !end) return fail(QStringLiteral("--quiet is not HH:MM,HH:MM: ") + *quiet);
        changes = {.quietHoursEnabled = true, .quietStart = start, .quietEnd = end};
    }
    // The date is fixed, so the result depends on the given time of day and not on the day of the
    // run.
    const LocalDateTime when = LocalDateTime::fromFields(2026, 6, 1, now->hour(), now->minute());
    printJson(Json{{"bedtime", strip::isBedtime(BuddySettings().copyWith(changes), when)}});
    return 0;
}

int runStripIntro(const ProbeArgs& args) {
    const auto progress = args.option(QStringLiteral("--progress"));
    if (!args.positional.isEmpty() || !progress)
        return fail(
            QStringLiteral("usage: delivery-probe strip-intro --progress P [--name NAME] [--user-name TEXT-JSON]"));
    bool ok = false;
    // Checked here and not through number(), whose StepError is caught in runStepScript alone.
    const double value = progress->toDouble(&ok);
    if (!ok || !std::isfinite(value)) return fail(QStringLiteral("--progress is not a number: ") + *progress);
    Json json = Json::object();
    // `--name` is taken as plain text, but `--user-name` must be a quoted JSON string, which lets
    // a caller write escapes such as `\n` in it.
    if (const auto name = args.option(QStringLiteral("--name"))) json["name"] = name->toStdString();
    if (const auto userName = args.option(QStringLiteral("--user-name"))) {
        const Json text = Json::parse(userName->toStdString(), nullptr, false);
        if (text.is_discarded() || !text.is_string()) return fail(QStringLiteral("--user-name is not a JSON string"));
        json["userName"] = text;
    }
    const std::optional<BuddySettings> settings = BuddySettings::fromJson(json);
    if (!settings) return fail(QStringLiteral("the names do not read"));
    printJson(Json{{"stepLine", strip::introStep(value).toStdString()},
                   {"hello", strip::introHello(*settings).toStdString()}});
    return 0;
}

// The runner's inputs as the strip view fills them.
int runStripInputs(const ProbeArgs& args) {
    // `--settings` is demanded here because readSettings accepts its absence and would go on with
    // the defaults.
    if (!args.positional.isEmpty() || !args.option(QStringLiteral("--settings")))
        return fail(
            QStringLiteral("usage: delivery-probe strip-inputs --settings SETTINGS-JSON [--display ... --home "
                           "FX,FY] [--bedtime] [--mood PRESENCE-MOOD] [--presence-reacts false]"));
    DeliveryHarness::Options options;
    if (auto refused = readDesktopOptions(args, options)) return fail(*refused);
    BuddySettings settings;
    if (auto refused = readSettings(args, settings)) return fail(*refused);
    // Idle holds when `--mood` is absent.
    auto mood = buddy_stage::PresenceMood::idle;
    if (const auto name = args.option(QStringLiteral("--mood"))) {
        const auto known = buddy_stage::presenceMoodFromName(*name);
        if (!known) return fail(QStringLiteral("--mood is not a presence mood: ") + *name);
        mood = *known;
    }
    bool presenceReacts = true;
    if (const auto reacts = args.option(QStringLiteral("--presence-reacts"))) {
        // The option takes a value, and just these two spellings are read; anything else is
        // refused instead of counting as false.
        if (*reacts != u"true" && *reacts != u"false")
            return fail(QStringLiteral("--presence-reacts is true or false: ") + *reacts);
        presenceReacts = *reacts == u"true";
    }
    DeliveryHarness harness(options);
    useSettings(harness, settings);
    harness.start();
    // Read after harness.start(), and from the harness' controller, so `--display` and `--home`
    // shape the layout.
    const auto& layout = harness.controller().home().placement().value();
    const strip::StripRunnerSetup setup =
        strip::stripRunnerSetup(settings, harness.store().clock().now(), layout, args.flag(QStringLiteral("--bedtime")),
                                strip::presencePose(settings.reactsToVoice(), presenceReacts, mood));
    const auto& inputs = setup.inputs;
    // holdState is optional and printed as null when the setup holds no state.
    printJson(Json{
        {"speed", inputs.motion.speed},
        {"mischief", inputs.motion.mischiefSeconds},
        {"aboveDock", inputs.aboveDock},
        {"semanticLabel", setup.semanticLabel.toStdString()},
        {"holdState", inputs.holdState ? Json(buddy::mascotStateName(*inputs.holdState).toStdString()) : Json(nullptr)},
        {"baseEmotion", buddy::mascotEmotionName(inputs.baseEmotion).toStdString()},
        {"menu", setup.menu}});
    return 0;
}

// Nothing reads these constants; they exist for the call that initialises them, hence
// maybe_unused. The lists name the options that take a value, and `--bedtime` is the one plain
// flag.
[[maybe_unused]] const bool stripRegistered =
    registerProbeCommand("strip", &runStrip, {"--character", "--settings", "--display", "--home"});
[[maybe_unused]] const bool bedtimeRegistered = registerProbeCommand("bedtime", &runBedtime, {"--at", "--quiet"});
[[maybe_unused]] const bool stripIntroRegistered =
    registerProbeCommand("strip-intro", &runStripIntro, {"--progress", "--name", "--user-name"});
[[maybe_unused]] const bool stripInputsRegistered =
    registerProbeCommand("strip-inputs", &runStripInputs,
                         {"--settings", "--display", "--home", "--mood", "--presence-reacts"}, {"--bedtime"});

}  // namespace
}  // namespace zivo::probe
