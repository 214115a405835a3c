/*
 * Checks how voice snapshots become a mood, a speech bubble and lip movement. A test feeds
 * snapshots in the order of a conversation and moves the time by hand. What is shown can differ
 * from the mood of the latest snapshot, because failures, silent answers and finished replies open
 * timed moments that outlast it. The mouth is shared with other voices, so the presence may start
 * it only when it is free and stop only what it has started itself.
 */
#include "app/buddy_stage/buddy_presence.h"
#include "testing/qt/fake_timer_source.h"

#include <gtest/gtest.h>

#include <chrono>

namespace zivo::buddy_stage {
namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// Reads the test's clock, which the fake timers move on.
class FakeStopwatch final : public buddy::MouthStopwatch {
public:
    // Keeps a reference, so the clock variable must outlive the stopwatch. All stopwatches built
    // on one variable read the same time.
    explicit FakeStopwatch(const microseconds& now) : now_(now) {}
    // Gives the reading of the shared clock, not the time since this object was made, so whoever
    // uses it has to work with differences.
    microseconds elapsed() override { return now_; }

private:
    const microseconds& now_;
};

// Wake with an empty request shows as listening; once the request has text it shows as hearing.
VoiceSnapshot heard(const char* request) {
    VoiceSnapshot s;
    s.enabled = s.wake = true;
    s.request = request;
    return s;
}
VoiceSnapshot thinking() {
    VoiceSnapshot s;
    s.enabled = s.thinking = true;
    return s;
}
VoiceSnapshot speaking(const char* reply) {
    VoiceSnapshot s;
    s.enabled = s.speaking = true;
    s.reply = reply;
    return s;
}
// Listening is on; nothing is said.
VoiceSnapshot listeningOn() {
    VoiceSnapshot s;
    s.enabled = true;
    return s;
}

// A presence, its mouth and both their clocks on one hand-driven clock.
class BuddyPresenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counting the signal lets a test tell a call that did nothing from one that changed
        // something but left the shown mood as it was.
        QObject::connect(&presence, &BuddyPresence::changed, [this] { ++notifications; });
    }

    void advance(microseconds by) { timers.advance(by); }
    QString bubbleText() {
        // A missing bubble gets a marker text, so it cannot be confused with a bubble whose text
        // is empty, as the one for thinking is.
        const auto bubble = presence.bubble();
        return bubble ? bubble->text : QStringLiteral("<none>");
    }

    // The members below build on each other in this order, and destruction runs in reverse, so the
    // presence goes before the mouth, the timers and the clock it uses. Starting at 3 s exposes
    // code that takes the first reading for zero.
    microseconds now{3s};
    // The timers both read and write now, so advancing them moves the two stopwatches along as
    // well.
    platform::FakeTimerSource timers{{[this] { return now; }, [this](microseconds t) { now = t; }}};
    buddy::BuddyMouth mouth{std::make_unique<FakeStopwatch>(now), timers};
    bool busy = false;
    // Busy is asked through a function, so a test can flip the flag after the presence has been
    // built.
    BuddyPresence presence{
        {.timers = timers, .clock = std::make_unique<FakeStopwatch>(now), .mouth = mouth, .busy = [this] {
             return busy;
         }}};
    int notifications = 0;
};

TEST_F(BuddyPresenceTest, AWholeTurnOnFakeTime) {
    presence.update(heard(""));
    EXPECT_EQ(presence.shownMood(), PresenceMood::listening);
    presence.update(heard("what time is it"));
    EXPECT_EQ(presence.shownMood(), PresenceMood::hearing);
    EXPECT_EQ(bubbleText(), "what time is it");
    presence.update(thinking());
    EXPECT_EQ(presence.bubble(), (PresenceBubbleContent{PresenceMood::thinking, "", true, true}));

    presence.update(speaking("It is five o'clock."));
    EXPECT_EQ(presence.shownMood(), PresenceMood::talking);
    EXPECT_TRUE(presence.lipSyncing());
    // Progress counts from the start of the reply, so it is 0 although the clock already shows 3
    // s.
    EXPECT_EQ(presence.progress(), 0);
    advance(500ms);
    EXPECT_GT(presence.progress(), 0);
    EXPECT_LT(presence.progress(), 1);

    // The end of a reply is recognised by a snapshot that no longer speaks. The mood of the
    // snapshot is idle at once, while the shown mood passes through done and keeps the reply in
    // the bubble.
    presence.update(listeningOn());
    EXPECT_FALSE(presence.lipSyncing());
    EXPECT_FALSE(mouth.timeline());
    EXPECT_EQ(presence.mood(), PresenceMood::idle);
    EXPECT_EQ(presence.shownMood(), PresenceMood::done);
    EXPECT_EQ(bubbleText(), "It is five o'clock.");
    // One millisecond short of the end of the moment.
    advance(1199ms);
    EXPECT_EQ(presence.shownMood(), PresenceMood::done);
    // The moment ends at 1.2 s; the done display lingers 0.8 s more.
    const int before = notifications;
    advance(1ms);
    EXPECT_EQ(presence.shownMood(), PresenceMood::done);
    // Passing from the moment to the lingering notifies even though the shown mood stays done.
    EXPECT_EQ(notifications, before + 1);
    EXPECT_EQ(timers.pending(), std::vector<microseconds>{800ms});
    advance(800ms);
    EXPECT_EQ(presence.shownMood(), PresenceMood::idle);
    EXPECT_EQ(presence.bubble(), std::nullopt);
    EXPECT_EQ(notifications, before + 2);
    EXPECT_TRUE(timers.pending().empty());
}

TEST_F(BuddyPresenceTest, ANewUtteranceEndsTheDoneAtOnce) {
    presence.update(speaking("Sure."));
    presence.update(listeningOn());
    // 1.5 s lie between the end of the moment at 1.2 s and the end of the lingering at 2 s, so a
    // timer is pending that the new request has to cancel.
    advance(1500ms);  // lingering
    presence.update(heard("and"));
    EXPECT_EQ(presence.shownMood(), PresenceMood::hearing);
    EXPECT_TRUE(timers.pending().empty());
}

TEST_F(BuddyPresenceTest, AFailureSurvivesTheStartOfTalkingAndHidesTheDone) {
    presence.update(thinking());
    presence.failed();
    EXPECT_EQ(bubbleText(), "Sorry, say that again?");
    // Confused outranks talking while its moment of 2.2 s lasts. No time passes before the advance
    // below, so that one step covers the whole moment, and at this length nothing lingers after
    // it.
    presence.update(speaking("I could not do that."));
    EXPECT_EQ(presence.shownMood(), PresenceMood::confused);
    presence.update(listeningOn());
    EXPECT_EQ(presence.shownMood(), PresenceMood::confused);
    advance(2200ms);
    EXPECT_EQ(presence.shownMood(), PresenceMood::idle);
    EXPECT_TRUE(timers.pending().empty());
    // The next hearing forgets the failure: this time the end shows done.
    presence.update(heard("again"));
    presence.update(speaking("Done."));
    presence.update(listeningOn());
    EXPECT_EQ(presence.shownMood(), PresenceMood::done);
}

TEST_F(BuddyPresenceTest, SilentAnswersShowForFourSecondsAndBlanksChangeNothing) {
    // An answer of nothing but white space counts as no answer: no signal, no bubble and no timer.
    presence.answeredSilently(QStringLiteral(" \n\t "));
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(presence.bubble(), std::nullopt);
    EXPECT_TRUE(timers.pending().empty());

    presence.answeredSilently(QStringLiteral("Your next meeting is at noon."));
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(bubbleText(), "Your next meeting is at noon.");
    EXPECT_FALSE(presence.lipSyncing());
    advance(4s);
    // Nothing lingers after a moment of 2 s or more.
    EXPECT_EQ(presence.shownMood(), PresenceMood::idle);
    EXPECT_TRUE(timers.pending().empty());
}

TEST_F(BuddyPresenceTest, OnlyChangedSnapshotsNotify) {
    presence.update(heard("hello"));
    EXPECT_EQ(notifications, 1);
    presence.update(heard("hello"));
    EXPECT_EQ(notifications, 1);
    presence.update(VoiceSnapshot{});
    EXPECT_EQ(notifications, 2);
    // A new presence already has these settings, not muted and reacting, so setting them again
    // must stay silent.
    presence.configure(false, true);
    EXPECT_EQ(notifications, 2);
    presence.configure(true, true);
    EXPECT_EQ(notifications, 3);
}

TEST_F(BuddyPresenceTest, NoLipSyncWhileAwayMutedNotReactingOrWhenAnotherVoiceOwnsTheMouth) {
    // Each row departs in one point from the setting in which the reply would move the mouth, so a
    // failure names its reason.
    const struct {
        const char* name;
        bool busy;
        bool muted;
        bool reacts;
        bool otherVoice;
    } cases[] = {
        {"on the stage", true, false, true, false},
        {"muted", false, true, true, false},
        {"not reacting", false, false, false, false},
        {"another voice", false, false, true, true},
    };
    for (const auto& c : cases) {
        // The cases share one fixture. The mouth is stopped separately because the presence leaves
        // alone what another voice has started.
        presence.settle();
        mouth.stop();
        busy = c.busy;
        presence.configure(c.muted, c.reacts);
        const auto other = buddy::LipSyncTimeline::approximate(u"Time to water the plants.");
        if (c.otherVoice) mouth.start(other);
        // The other voice must be playing before this reply arrives, so that the presence finds
        // the mouth taken.
        presence.update(speaking("Hello there, this is a longer reply."));
        EXPECT_FALSE(presence.lipSyncing()) << c.name;
        if (c.otherVoice) {
            // Equal keys show that the other voice's timeline is still in place and was not
            // replaced by one for the reply.
            EXPECT_EQ(mouth.timeline()->keys(), other.keys()) << c.name;
            // The reply advances by time instead, 15 characters a second.
            advance(1s);
            // The reply has 36 characters, so after one second progress is 15 / 36, about 0.417.
            EXPECT_NEAR(presence.progress(), 15.0 / 36, 1e-9) << c.name;
            presence.update(listeningOn());
            EXPECT_TRUE(mouth.timeline()) << "left alone";
        }
    }
}

TEST_F(BuddyPresenceTest, AGrowingReplyIsJoinedWhereItHasGotTo) {
    presence.update(speaking("One two."));
    advance(300ms);
    // The longer text begins with the old one and is taken as the same reply going on. The
    // position therefore stays at 0.3 s; going back to 0 would have him mouth the first words
    // again.
    presence.update(speaking("One two. Three four five."));
    EXPECT_TRUE(presence.lipSyncing());
    EXPECT_NEAR(mouth.position(), 0.3, 1e-9);
    // 25 keys match the 25 characters of the full reply, so the timeline covers the added words
    // too.
    EXPECT_EQ(mouth.timeline()->keys().size(), 25u);
    // Turning the voice off stops the mouth that this presence started.
    presence.configure(true, true);
    EXPECT_FALSE(mouth.timeline());
}

TEST_F(BuddyPresenceTest, NotReactingShowsNoBubbleWhateverTheMood) {
    presence.configure(false, false);
    // These snapshots stand for hearing, thinking, talking and idle. The failure follows
    // separately because it arrives by a call and not in a snapshot.
    for (const auto& snapshot : {heard("hi"), thinking(), speaking("Hello."), VoiceSnapshot{}}) {
        presence.update(snapshot);
        EXPECT_EQ(presence.bubble(), std::nullopt);
    }
    presence.failed();
    EXPECT_EQ(presence.bubble(), std::nullopt);
}

TEST_F(BuddyPresenceTest, SettleForgetsEverything) {
    // Builds up state of each kind first: a reply with a moving mouth, a failure with its timer,
    // and a sound level.
    presence.update(speaking("Hello there."));
    presence.failed();
    presence.setLevel(0.7);
    int levels = 0;
    // Connected after setLevel, so it counts only the signal settle() sends when the level drops
    // from 0.7 to 0.
    QObject::connect(&presence, &BuddyPresence::levelChanged, [&] { ++levels; });
    presence.settle();
    EXPECT_EQ(presence.shownMood(), PresenceMood::idle);
    EXPECT_EQ(presence.snapshot(), VoiceSnapshot{});
    EXPECT_EQ(presence.level(), 0);
    EXPECT_EQ(levels, 1);
    EXPECT_FALSE(mouth.timeline());
    EXPECT_TRUE(timers.pending().empty());
}

}  // namespace
}  // namespace zivo::buddy_stage
