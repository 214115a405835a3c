/*
 * Drives a BuddyMotion from a script of steps and prints its state and its arrivals as JSON lines.
 * runMotion builds the motion from the options, lays it out at the starting width, and gives
 * runScript a handler that carries out one step per call. The handler shares the motion, the width
 * and the tick counter by reference, so each step continues from the one before. Only tick
 * advances the counter; the other verbs act at the current count.
 */
#include "app/buddy/model/mascot_state.h"
#include "app/buddy_stage/buddy_motion.h"
#include "app/tools/mascot_probe/motion_options.h"
#include "app/tools/mascot_probe/probe_script.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

#include <optional>

namespace zivo::probe {
namespace {

using buddy_stage::BuddyMotion;

// An empty value prints as null, which keeps a missing position apart from a position of 0.
Json optionalNumber(std::optional<double> value) {
    return value ? Json(*value) : Json(nullptr);
}

Json motionJson(int step, const BuddyMotion& m) {
    return Json{{"step", step},
                {"x", optionalNumber(m.x())},
                {"facing", m.facing()},
                {"direction", m.direction()},
                {"gait", json::fromQString(buddy_stage::buddyGaitName(m.gait()))},
                {"shownState", json::fromQString(buddy::mascotStateName(m.shownState()))},
                {"currentSpeed", m.currentSpeed()},
                {"lean", m.lean()},
                {"runPhase", m.runPhase()},
                {"target", m.target()},
                {"startDelay", m.startDelay()},
                {"directed", m.directed()},
                {"homing", m.homing()},
                {"returnDelay", optionalNumber(m.returnDelay())},
                {"actLeft", m.actLeft()},
                {"nextMischief", m.nextMischief()},
                {"zone", Json{{"left", m.zone().left}, {"right", m.zone().right}}},
                {"home", m.home()},
                {"speeds", Json{{"walkStep", m.walkStep()},
                                {"walkCadence", m.walkCadence()},
                                {"walkSpeed", m.walkSpeed()},
                                {"runStep", m.runStep()},
                                {"runCadence", m.runCadence()},
                                {"runSpeed", m.runSpeed()}}}};
}

// The wandering motion alone, laid out at the width and stepped by hand.
int runMotion(const ProbeArgs& args) {
    const auto widthText = args.option(QStringLiteral("--width"));
    if (!args.positional.isEmpty() || !widthText)
        return fail(
            QStringLiteral("usage: mascot-probe motion --width W [--speed S] [--mischief SECONDS] "
                           "[--jitter J] [--roam L,R,H] [--random R,...]"));
    // Not const, because a width step replaces it and later ticks lay out with the new value.
    auto width = parseNumber(*widthText);
    if (!width) return fail(QStringLiteral("--width is not a number: ") + *widthText);
    const auto config = motionConfigFrom(args);
    // The variant holds either the finished config or the text of the refusal, and the random
    // source below follows the same pattern.
    if (const auto* refused = std::get_if<QString>(&config)) return fail(*refused);
    const auto random = randomFrom(args);
    if (const auto* refused = std::get_if<QString>(&random)) return fail(*refused);

    // Both refusals have returned by now, so each variant holds its value and std::get cannot
    // throw.
    BuddyMotion motion(std::get<buddy_stage::BuddyMotionConfig>(config), std::get<buddy_stage::RandomSource>(random));
    motion.layout(*width);
    int step = 0;
    // The runner reads the arrival and clears it.
    const auto reportArrival = [&] {
        // Clearing right after reading keeps one arrival from being printed again at each later
        // step.
        if (!motion.arrived()) return;
        motion.clearArrived();
        printJson(Json{{"step", step}, {"arrived", true}});
    };

    // An empty result means the step was carried out; a text is the reason it was refused. The
    // words must include at least the verb, since first() needs a non-empty list.
    return runScript([&](const QStringList& words) -> std::optional<QString> {
        const QString& verb = words.first();
        const auto n = words.size();
        if (verb == QLatin1String("tick")) {
            QString error;
            const auto repeated = parseRepeatedStep(words, &error);
            if (!repeated) return error;
            // Each repetition is a full step with its own number, layout and arrival check. With
            // the counter at 4 and a count of 3, an arrival can be printed under 5, 6 or 7.
            // Checking only after the loop would give the arrival the number of the last tick.
            for (int i = 0; i < repeated->count; ++i) {
                ++step;
                motion.layout(*width);
                motion.tick(repeated->dt);
                reportArrival();
            }
            return std::nullopt;
        }
        if (verb == QLatin1String("width") && n == 2) {
            const auto value = parseNumber(words[1]);
            if (!value) return QStringLiteral("W is not a number: ") + words[1];
            width = *value;
            // Takes effect at once, so a print right after it sees the new layout. The early
            // return skips the arrival check, which leaves any pending arrival to the next tick or
            // action.
            motion.layout(*width);
            return std::nullopt;
        }
        if (verb == QLatin1String("enter-at") && n == 3) {
            const auto run = parseGaitWord(words[1]);
            const auto x = parseNumber(words[2]);
            // The test on `run` asks whether a gait was read, not which one: "walk" yields an
            // optional holding false and passes.
            if (!run || !x) return QStringLiteral("expected enter-at walk|run X");
            motion.enterAt(*run, *x);
        } else if ((verb == QLatin1String("react") || verb == QLatin1String("act")) && n == 2) {
            const auto state = buddy::mascotStateFromName(words[1]);
            if (!state) return QStringLiteral("not a state: ") + words[1];
            if (verb == QLatin1String("react")) {
                motion.react(*state);
            } else {
                motion.act(*state);
            }
        } else if (verb == QLatin1String("walk") && n == 3) {
            const auto distance = parseNumber(words[1]);
            const auto sign = parseNumber(words[2]);
            if (!distance || !sign) return QStringLiteral("expected walk D SIGN");
            motion.walk(*distance, *sign);
        } else if (verb == QLatin1String("run") && (n == 3 || n == 4)) {
            const auto distance = parseNumber(words[1]);
            const auto sign = parseNumber(words[2]);
            if (!distance || !sign) return QStringLiteral("expected run D SIGN [STATE]");
            // Without a fourth word the state is plain run, so only a given word can fail the
            // lookup and words[3] exists whenever the refusal quotes it.
            const auto state = n == 4 ? buddy::mascotStateFromName(words[3]) : std::optional(buddy::MascotState::run);
            if (!state) return QStringLiteral("not a state: ") + words[3];
            motion.run(*distance, *sign, *state);
        } else if (verb == QLatin1String("run-to-side") && n == 1) {
            motion.runToSide();
        } else if (verb == QLatin1String("come-home") && (n == 1 || (n == 2 && words[1] == QLatin1String("run")))) {
            // The condition above lets two words through only when the second is "run", so the
            // word count doubles as the run flag.
            motion.comeHome(n == 2);
        } else if (verb == QLatin1String("hold") && n == 1) {
            motion.hold();
        } else if (verb == QLatin1String("print") && n == 1) {
            // Returns before the arrival check, so printing reads the motion without clearing
            // anything in it.
            printJson(motionJson(step, motion));
            return std::nullopt;
        } else {
            // A known verb with the wrong number of words lands here too, for example "hold now"
            // or "walk 10".
            return QStringLiteral(
                "not a step: expected tick, width, enter-at, react, act, walk, run, run-to-side, come-home, hold or "
                "print");
        }
        // An action can leave the motion arrived without a tick; it is then reported under the
        // unchanged step number.
        reportArrival();
        return std::nullopt;
    });
}

[[maybe_unused]] const bool motionCommandRegistered =
    registerProbeCommand("motion", &runMotion, {"--width", "--speed", "--mischief", "--jitter", "--roam", "--random"});

}  // namespace
}  // namespace zivo::probe
