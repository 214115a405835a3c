/*
 * Steps one MascotActor through a script on standard input and prints what it does as JSON lines.
 * The options are checked first, then the actor is built and its event and completion handlers are
 * hooked up, and after that each script line plays a state, ticks the clock or prints the actor.
 * The handlers and the steps share one tick counter, so each event can be placed at the tick that
 * raised it. Time moves through `tick` alone, which makes a run repeatable.
 */
#include "app/buddy/model/mascot_state.h"
#include "app/buddy_stage/mascot_actor.h"
#include "app/tools/mascot_probe/probe_script.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

#include <optional>

namespace zivo::probe {
namespace {

using buddy::MascotState;
using buddy_stage::MascotActor;

// Gives null instead of leaving the field out, so the printed object has the same keys with or
// without a state.
Json stateOrNull(std::optional<MascotState> state) {
    return state ? json::fromQString(buddy::mascotStateName(*state)) : Json(nullptr);
}

// One animation player stepped by hand.
int runActor(const ProbeArgs& args) {
    const auto stateText = args.option(QStringLiteral("--state"));
    if (!args.positional.isEmpty() || !stateText)
        return fail(QStringLiteral(
            "usage: mascot-probe actor --state S [--blend-duration D] [--on-event-play S] (steps on standard input)"));
    const auto first = buddy::mascotStateFromName(*stateText);
    if (!first) return fail(QStringLiteral("--state is not a state: ") + *stateText);
    // Used when the option is missing. 0 is accepted as a duration; a negative number is refused.
    double blendDuration = 0.2;
    if (const auto text = args.option(QStringLiteral("--blend-duration"))) {
        const auto value = parseNumber(*text);
        if (!value || *value < 0)
            return fail(QStringLiteral("--blend-duration is not a number of 0 or more: ") + *text);
        blendDuration = *value;
    }
    std::optional<MascotState> playOnEvent;
    if (const auto text = args.option(QStringLiteral("--on-event-play"))) {
        // An unknown name leaves the optional empty, just as a missing option does, so it is
        // refused here before it could pass for "play nothing".
        playOnEvent = buddy::mascotStateFromName(*text);
        if (!playOnEvent) return fail(QStringLiteral("--on-event-play is not a state: ") + *text);
    }

    MascotActor actor(*first, blendDuration);
    int step = 0;
    int notifications = 0;
    // Counts from the start of the run and is not reset by `print`; the difference between two
    // prints tells how often the actor reported a change in between.
    QObject::connect(&actor, &MascotActor::changed, [&notifications] { ++notifications; });
    // The event is printed before the new state is played, so the output keeps the order of cause
    // and effect. The play comes from inside the actor's own handler, which tries out a change of
    // state while the actor is still busy with the call that raised the event.
    actor.onEvent = [&](buddy::MascotEvent event) {
        printJson(Json{{"step", step}, {"event", json::fromQString(buddy::mascotEventName(event))}});
        if (playOnEvent) actor.play(*playOnEvent);
    };
    actor.onComplete = [&](MascotState state) {
        printJson(Json{{"step", step}, {"complete", json::fromQString(buddy::mascotStateName(state))}});
    };

    // A returned text says what is wrong with the line; nullopt means that the step was carried
    // out.
    return runScript([&](const QStringList& words) -> std::optional<QString> {
        const QString& verb = words.first();
        if (verb == QLatin1String("play")) {
            if (words.size() < 2) return QStringLiteral("expected play S [--no-blend] [--no-restart] [--start-at T]");
            const auto state = buddy::mascotStateFromName(words[1]);
            if (!state) return QStringLiteral("not a state: ") + words[1];
            bool blend = true, restart = true;
            double startAt = 0;
            // All options are read before the actor is touched, so a line with a bad option plays
            // nothing.
            for (int i = 2; i < words.size(); ++i) {
                if (words[i] == QLatin1String("--no-blend")) {
                    blend = false;
                } else if (words[i] == QLatin1String("--no-restart")) {
                    restart = false;
                } else if (words[i] == QLatin1String("--start-at") && i + 1 < words.size()) {
                    // Moves on to the value, so the message below names the value and the loop
                    // does not take it for an option. A `--start-at` at the end of the line has no
                    // value and is refused as unknown.
                    const auto value = parseNumber(words[++i]);
                    if (!value) return QStringLiteral("--start-at is not a number: ") + words[i];
                    startAt = *value;
                } else {
                    return QStringLiteral("unknown play option ") + words[i];
                }
            }
            actor.play(*state, blend, restart, startAt);
            return std::nullopt;
        }
        if (verb == QLatin1String("tick")) {
            QString error;
            const auto repeated = parseRepeatedStep(words, &error);
            if (!repeated) return error;
            for (int i = 0; i < repeated->count; ++i) {
                // Counted before the tick, so an event raised inside the first tick carries step
                // 1. Step 0 is left for what happens before any tick.
                ++step;
                actor.tick(repeated->dt);
            }
            return std::nullopt;
        }
        if (verb == QLatin1String("print") && words.size() == 1) {
            // The frame is asked for its own previous state, printed as `framePrevious` beside the
            // actor's `previous`, so a difference between the two can be seen.
            const buddy::MascotFrame frame = actor.frame(buddy::MascotCharacter::girl, {}, {});
            printJson(Json{{"step", step},
                           {"state", json::fromQString(buddy::mascotStateName(actor.state()))},
                           {"stateTime", actor.stateTime()},
                           {"clock", actor.clock()},
                           {"previous", stateOrNull(actor.previous())},
                           {"previousTime", actor.previousTime()},
                           {"blend", actor.blend()},
                           {"framePrevious", stateOrNull(frame.previous)},
                           {"notifications", notifications}});
            return std::nullopt;
        }
        return QStringLiteral("not a step: expected play, tick or print");
    });
}

// The variable exists for its initialiser, which registers the command before main runs. The list
// names the options that runActor reads, so a new option belongs in both places.
[[maybe_unused]] const bool actorCommandRegistered =
    registerProbeCommand("actor", &runActor, {"--state", "--blend-duration", "--on-event-play"});

}  // namespace
}  // namespace zivo::probe
