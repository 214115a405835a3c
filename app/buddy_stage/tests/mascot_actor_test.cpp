/*
 * Steps a MascotActor by hand and checks its cues, completions, change notifications and
 * cross-fades. The actor keeps two times: a clock that runs on across states, and a state time
 * that each new play sets. A tick moves both, calls onEvent and onComplete for what the step
 * crossed, and emits changed. RecordedActor writes the callbacks into one list, so a test compares
 * their order as well as their number.
 */
#include "app/buddy_stage/mascot_actor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zivo::buddy_stage {
namespace {

using buddy::MascotEvent;
using buddy::MascotState;

// An actor whose cues, completions and notifications are written down in the
// order they happen.
class RecordedActor {
public:
    // The callbacks capture this, so the object has to stay where it was built. The signal is
    // connected once the actor exists, so notified counts from the test's first call.
    explicit RecordedActor(MascotState first, double blendDuration = 0.2) : actor(first, blendDuration) {
        actor.onEvent = [this](MascotEvent event) {
            log.push_back("event " + buddy::mascotEventName(event).toStdString());
            // The play happens inside the actor's own tick, after the cue is logged: the rest of
            // that tick must then drop the old state's completion.
            if (playOnEvent) actor.play(*playOnEvent);
        };
        actor.onComplete = [this](MascotState state) {
            log.push_back("complete " + buddy::mascotStateName(state).toStdString());
        };
        QObject::connect(&actor, &MascotActor::changed, [this] { ++notified; });
    }

    MascotActor actor;
    std::optional<MascotState> playOnEvent;
    std::vector<std::string> log;
    int notified = 0;
};

struct CrossingCase {
    const char* name;
    MascotState state;
    // Seconds into the state at which the play begins. The steps add to it: 1.5 with steps of 1.29
    // and 0.01 reaches 2.79, then 2.8.
    double startAt;
    std::vector<double> steps;
    std::optional<MascotState> playOnEvent;
    std::vector<std::string> log;
};

// Each cue and completion fires exactly once per crossing, in timeline order,
// and only for the state that was current when the step began.
TEST(MascotActor, AnnouncesEachCrossingOnce) {
    const CrossingCase cases[] = {
        {"one step over the sticky note's cue and its end",
         MascotState::stickyNote,
         0,
         {2.0},
         std::nullopt,
         {"event stickyNoteSlapped", "complete stickyNote"}},
        {"the cue from 0.5 to 0.6 s, then on to the end and past it",
         MascotState::stickyNote,
         0.5,
         {0.1, 1.1, 0.1, 0.5},
         std::nullopt,
         {"event stickyNoteSlapped", "complete stickyNote"}},
        {"a cue handler that plays another state cancels the old state's completion",
         MascotState::stickyNote,
         0,
         {2.0, 1.0},
         MascotState::idle,
         {"event stickyNoteSlapped"}},
        {"the sign is shown 1.3 s after a start at 1.5 s, not at 1.29",
         MascotState::reminderDelivery,
         1.5,
         {1.29, 0.01},
         std::nullopt,
         {"event deliverySignShown"}},
        {"a start past the cue never announces it", MascotState::reminderDelivery, 2.81, {0.1, 5}, std::nullopt, {}},
        {"a looping state never completes", MascotState::nudge3, 0, {0.1, 100}, std::nullopt, {}},
    };
    for (const CrossingCase& c : cases) {
        RecordedActor recorded(MascotState::idle);
        recorded.playOnEvent = c.playOnEvent;
        recorded.actor.play(c.state, false, true, c.startAt);
        for (const double dt : c.steps) recorded.actor.tick(dt);
        EXPECT_EQ(recorded.log, c.log) << c.name;
    }
}

// A step covers the times after its start up to and including its end. With the cue at 0.55 s, a
// step from 0.55 to 0.65 leaves it out; counting both ends would fire it twice when one step ends
// on it and the next begins there.
TEST(MascotActor, ACueExactlyAtTheOldTimeDoesNotFireAgain) {
    RecordedActor recorded(MascotState::idle);
    recorded.actor.play(MascotState::stickyNote, false, true, 0.55);
    recorded.actor.tick(0.1);
    EXPECT_TRUE(recorded.log.empty());
}

// Calls that change nothing tell nobody; every real change is told once.
TEST(MascotActor, QuietCallsNotifyNobody) {
    RecordedActor recorded(MascotState::idle);
    recorded.actor.tick(0);
    recorded.actor.tick(-1);
    recorded.actor.play(MascotState::idle, true, false);
    EXPECT_EQ(recorded.notified, 0);
    EXPECT_EQ(recorded.actor.clock(), 0);

    // One notification for the tick and one for the restart, which sets the state time but leaves
    // the clock alone.
    recorded.actor.tick(0.5);
    recorded.actor.play(MascotState::idle, true, true, 0.25);
    EXPECT_EQ(recorded.notified, 2);
    EXPECT_EQ(recorded.actor.stateTime(), 0.25);
    EXPECT_EQ(recorded.actor.clock(), 0.5);
}

TEST(MascotActor, CrossFadesFromTheOldStateAtItsOwnTime) {
    MascotActor actor(MascotState::idle);
    EXPECT_EQ(actor.blend(), 1);
    EXPECT_EQ(actor.frame(buddy::MascotCharacter::girl, {}, {}).previous, std::nullopt);

    actor.tick(0.7);
    actor.play(MascotState::run);
    // 0.05 s into a fade of 0.2 s gives a blend of 0.25. The old state plays on meanwhile, from
    // 0.7 to 0.75 s.
    actor.tick(0.05);
    EXPECT_DOUBLE_EQ(actor.blend(), 0.25);
    const buddy::MascotFrame mid = actor.frame(buddy::MascotCharacter::girl, {}, {.facing = -1, .signText = "Hi"});
    EXPECT_EQ(mid.state, MascotState::run);
    EXPECT_EQ(mid.previous, MascotState::idle);
    EXPECT_DOUBLE_EQ(mid.previousTime, 0.75);
    EXPECT_DOUBLE_EQ(mid.stateTime, 0.05);
    EXPECT_DOUBLE_EQ(mid.clock, 0.75);
    EXPECT_DOUBLE_EQ(mid.blend, 0.25);
    EXPECT_EQ(mid.facing, -1);
    EXPECT_EQ(mid.signText, QStringLiteral("Hi"));
    // Without its own, the mood runs on the player's clock.
    EXPECT_EQ(mid.emotionTime, 0.75);

    actor.tick(0.15);
    EXPECT_EQ(actor.blend(), 1);
    EXPECT_EQ(actor.frame(buddy::MascotCharacter::girl, {}, {}).previous, std::nullopt);
}

TEST(MascotActor, APlayWithoutBlendOrWithoutBlendTimeShowsTheNewStateAtOnce) {
    MascotActor actor(MascotState::idle);
    actor.tick(1);
    actor.play(MascotState::run, false);
    EXPECT_EQ(actor.blend(), 1);
    EXPECT_EQ(actor.previous(), std::nullopt);
    EXPECT_EQ(actor.frame(buddy::MascotCharacter::boy, {}, {}).previous, std::nullopt);

    // A blend time of 0 overrules the request to blend, and blendElapsed holds the kNoBlend marker
    // instead of a time.
    MascotActor never(MascotState::idle, 0);
    never.play(MascotState::run, true);
    EXPECT_EQ(never.blend(), 1);
    EXPECT_EQ(never.previous(), std::nullopt);
    EXPECT_EQ(never.blendElapsed(), MascotActor::kNoBlend);
}

}  // namespace
}  // namespace zivo::buddy_stage
