/*
 * Drives a single climb plan from a script and prints its state as JSON. The options fill the
 * plan's inputs, and the plan and a step counter then live for the whole script, shared by
 * reference with the step handler. Advancing moves the plan's clock and reports phases as they are
 * entered, while releasing and moving the scene change the plan without output. The other steps
 * print a sample at a chosen time or the plan as a whole. A handler result of nullopt means
 * success; a text is the error.
 */
#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy_stage/climb_plan.h"
#include "app/tools/mascot_probe/overlay_values.h"
#include "app/tools/mascot_probe/probe_geometry.h"
#include "app/tools/mascot_probe/probe_script.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

using buddy_stage::ClimbPhase;
using buddy_stage::ClimbPlan;
using buddy_stage::ClimbSample;

// An empty optional becomes JSON null, so the key is present in each object and a reader can tell
// "no value" from zero. The converter runs only on a real value.
template <typename T, typename F>
Json orNull(const std::optional<T>& value, F&& toJson) {
    return value ? toJson(*value) : Json(nullptr);
}

// "at" repeats the time that was asked for, while "time" is the sample's own value; the two need
// not agree.
Json sampleJson(double t, const ClimbSample& s) {
    const auto state = [](buddy::MascotState value) { return json::fromQString(buddy::mascotStateName(value)); };
    return Json{{"at", t},
                {"phase", json::fromQString(buddy_stage::climbPhaseName(s.phase))},
                {"feet", pointJson(s.feet)},
                {"scale", s.scale},
                {"facing", s.facing},
                {"state", state(s.state)},
                {"time", s.time},
                {"tilt", s.tilt},
                {"emotion", json::fromQString(buddy::mascotEmotionName(s.emotion))},
                {"scene", orNull(s.scene, rectJson)},
                {"runPhase", orNull(s.runPhase, [](double v) { return Json(v); })},
                {"blendFrom", orNull(s.blendFrom, state)},
                {"blendFromTime", s.blendFromTime},
                {"blend", s.blend}};
}

// "step" is the command's count of advances, not something the plan knows. The fall's start and
// origin and the landing's end print as null as long as the plan has none.
Json planJson(int step, const ClimbPlan& plan) {
    const auto number = [](double v) { return Json(v); };
    return Json{{"step", step},
                {"clock", plan.clock()},
                {"phase", json::fromQString(buddy_stage::climbPhaseName(plan.phase()))},
                {"side", plan.side()},
                {"edgeX", plan.edgeX()},
                {"hangY", plan.hangY()},
                {"runTime", plan.runTime()},
                {"jumpTime", plan.jumpTime()},
                {"climbTime", plan.climbTime()},
                {"climbSteps", plan.climbSteps()},
                {"jumpRise", plan.jumpRise()},
                {"jumpEnd", plan.jumpEnd()},
                {"climbEnd", plan.climbEnd()},
                {"targetUnit", plan.targetUnit()},
                {"targetFeet", pointJson(plan.targetFeet())},
                {"released", plan.released()},
                {"fallStart", orNull(plan.fallStart(), number)},
                {"fallFrom", orNull(plan.fallFrom(), pointJson)},
                {"fallTime", plan.fallTime()},
                {"landEnd", orNull(plan.landEnd(), number)}};
}

// A climb plan stepped by hand.
int runClimb(const ProbeArgs& args) {
    const auto overlayText = args.option(QStringLiteral("--overlay"));
    const auto startText = args.option(QStringLiteral("--start"));
    const auto sceneText = args.option(QStringLiteral("--scene"));
    const auto groundText = args.option(QStringLiteral("--ground"));
    if (!args.positional.isEmpty() || !overlayText || !startText || !sceneText || !groundText)
        return fail(QStringLiteral(
            "usage: mascot-probe climb --overlay W,H --start X,Y --scene X,Y,W,H --ground Y [--unit U] [--quick]"));
    // Fields not set from an option keep the defaults of Inputs, which is how the unit gets its
    // value when --unit is absent.
    ClimbPlan::Inputs inputs{.quick = args.flag(QStringLiteral("--quick"))};
    const auto overlay = parseOverlaySize(*overlayText);
    if (!overlay) return fail(QStringLiteral("--overlay is not W,H, neither negative: ") + *overlayText);
    inputs.overlaySize = *overlay;
    const auto start = parsePoint(*startText);
    if (!start) return fail(QStringLiteral("--start is not X,Y: ") + *startText);
    inputs.start = *start;
    const auto scene = parseRect(*sceneText);
    if (!scene) return fail(QStringLiteral("--scene is not X,Y,W,H with W and H not negative: ") + *sceneText);
    inputs.scene = *scene;
    const auto ground = parseNumber(*groundText);
    if (!ground) return fail(QStringLiteral("--ground is not a number: ") + *groundText);
    inputs.ground = *ground;
    if (const auto text = args.option(QStringLiteral("--unit"))) {
        const auto unit = parseNumber(*text);
        // Written as a negated "above 0" so that a NaN is refused as well; a test for "0 or less"
        // would let it through.
        if (!unit || !(*unit > 0)) return fail(QStringLiteral("--unit is not a number above 0: ") + *text);
        inputs.unit = *unit;
    }

    ClimbPlan plan(inputs);
    // Counts single advances over the whole script, not script lines: one line repeated 3 times
    // and another repeated 2 times leave it at 5.
    int step = 0;
    return runScript([&](const QStringList& words) -> std::optional<QString> {
        // Taking the first word needs a line with at least one word in it.
        const QString& verb = words.first();
        if (verb == QLatin1String("advance")) {
            QString error;
            // The parser gets all the words and checks their number itself, so this branch, unlike
            // the ones below, has no word count in its condition.
            const auto repeated = parseRepeatedStep(words, &error);
            if (!repeated) return error;
            for (int i = 0; i < repeated->count; ++i) {
                ++step;
                const auto entered = plan.advance(repeated->dt);
                // One advance can enter more than one phase, so they are printed together as a
                // list in the order given. Advances that enter none print nothing: 100 advances of
                // which 2 enter a phase give two lines, each with its own step number.
                if (entered.empty()) continue;
                Json phases = Json::array();
                for (const ClimbPhase phase : entered)
                    phases.push_back(json::fromQString(buddy_stage::climbPhaseName(phase)));
                printJson(Json{{"step", step}, {"phases", phases}});
            }
            return std::nullopt;
        }
        // The word count is part of the match, so a known verb with extra or missing words falls
        // through to the error at the end.
        if (verb == QLatin1String("release") && words.size() == 1) {
            plan.release();
            return std::nullopt;
        }
        if (verb == QLatin1String("scene") && words.size() == 2) {
            const auto rect = parseRect(words[1]);
            if (!rect) return QStringLiteral("not X,Y,W,H with W and H not negative: ") + words[1];
            plan.setScene(*rect);
            return std::nullopt;
        }
        if (verb == QLatin1String("at") && words.size() == 2) {
            const auto t = parseNumber(words[1]);
            if (!t) return QStringLiteral("T is not a number: ") + words[1];
            // Samples the plan at T and leaves the step count alone, so T may lie before or after
            // the time reached by advancing.
            printJson(sampleJson(*t, plan.at(*t)));
            return std::nullopt;
        }
        if (verb == QLatin1String("print") && words.size() == 1) {
            printJson(planJson(step, plan));
            return std::nullopt;
        }
        return QStringLiteral("not a step: expected advance, release, scene, at or print");
    });
}

[[maybe_unused]] const bool climbCommandRegistered =
    registerProbeCommand("climb", &runClimb, {"--overlay", "--start", "--scene", "--ground", "--unit"}, {"--quick"});

}  // namespace
}  // namespace zivo::probe
