/*
 * Drives a LiveConversation through its phases in simulated time and checks the phase, the end of
 * its window and its change signals. Moving the fake timers also moves the clock the conversation
 * reads, so a deadline and the timer meant to meet it stay in step. A table covers single
 * transitions, each on a fresh subject, and the other tests let time run on the fixture's own
 * conversation.
 */
#include "app/assistant/live_conversation.h"
#include "testing/qt/fake_timer_source.h"

#include <gtest/gtest.h>

#include <functional>

namespace zivo::assistant {
namespace {

using namespace std::chrono_literals;

// A live conversation on a fake timer whose clock is the conversation's.
class LiveTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the count starts at 0 and takes in the
    // signals emitted from here on.
    LiveTest() {
        QObject::connect(&live, &LiveConversation::changed, [this] { ++notified; });
    }

    // Seconds the window still has, or -1 without one.
    double left() const {
        if (!live.until()) return -1;
        return std::chrono::duration<double>(*live.until() - clock.nowInstant()).count();
    }
    void advance(std::chrono::milliseconds by) { timers.advance(by); }

    // Declared first because the start instant, the timers and the conversation below are all
    // initialised from it.
    FixedClock clock{*LocalDateTime::parse(u"2026-03-10T16:58:00")};
    Instant start = clock.nowInstant();
    // The timers count microseconds from `start`, the clock holds an instant, and these two
    // functions convert each way. A timer time of 8,000,000 sets the clock to `start` plus 8 s.
    platform::FakeTimerSource timers{platform::FakeTimerSource::Clock{
        [this] { return std::chrono::duration_cast<std::chrono::microseconds>(clock.nowInstant() - start); },
        [this](std::chrono::microseconds at) { clock.set(start + at); }}};
    LiveConversation live{true, clock, timers};
    int notified = 0;
};

TEST_F(LiveTest, TransitionsOfTheTable) {
    struct Case {
        const char* name;
        bool enabled;
        std::function<void(LiveConversation&)> before;  // brings it to the starting phase
        std::function<void(LiveConversation&)> event;
        LivePhase phase;
        double window;  // seconds left, -1 for none
    };
    const auto speakingPhase = [](LiveConversation& l) { l.speaking(true); };
    const auto none = [](LiveConversation&) {};
    // The rows pin two window lengths: 8 s after a reply ends and 20 s after a barge-in. With live
    // off, only a reply that asks something opens a window, and "Which one? " counts in spite of
    // its trailing space.
    const Case cases[] = {
        {"heard", true, speakingPhase, [](LiveConversation& l) { l.heard(); }, LivePhase::thinking, -1},
        {"speech starts", true, none, [](LiveConversation& l) { l.speaking(true); }, LivePhase::speaking, -1},
        {"speech ends, live on", true, speakingPhase, [](LiveConversation& l) { l.speaking(false, "Done."); },
         LivePhase::followUp, 8},
        {"speech ends with a question, live off", false, speakingPhase,
         [](LiveConversation& l) { l.speaking(false, "Which one? "); }, LivePhase::followUp, 8},
        {"speech ends, live off", false, speakingPhase, [](LiveConversation& l) { l.speaking(false, "Done."); },
         LivePhase::idle, -1},
        {"speech ends after an ending", true,
         [](LiveConversation& l) {
             // The ending comes while speech still runs, so the later speaking(false) leads to
             // idle. Without end() the same event gives followUp with 8 s, as in the "live on"
             // row.
             l.speaking(true);
             l.end();
         },
         [](LiveConversation& l) { l.speaking(false, "You’re welcome!"); }, LivePhase::idle, -1},
        {"speech ends while not speaking", true, [](LiveConversation& l) { l.bargeIn(false); },
         [](LiveConversation& l) { l.speaking(false, "Done."); }, LivePhase::interrupted, 20},
        {"barge-in that only stops", true, speakingPhase, [](LiveConversation& l) { l.bargeIn(true); },
         LivePhase::followUp, 20},
        {"barge-in with words", true, speakingPhase, [](LiveConversation& l) { l.bargeIn(false); },
         LivePhase::interrupted, 20},
        {"end keeps the phase", true, [](LiveConversation& l) { l.bargeIn(true); },
         [](LiveConversation& l) { l.end(); }, LivePhase::followUp, -1},
        {"reset", true, [](LiveConversation& l) { l.bargeIn(false); }, [](LiveConversation& l) { l.reset(); },
         LivePhase::idle, -1},
        {"switched off in a follow-up", true, [](LiveConversation& l) { l.bargeIn(true); },
         [](LiveConversation& l) { l.setEnabled(false); }, LivePhase::idle, -1},
        {"switched off while interrupted", true, [](LiveConversation& l) { l.bargeIn(false); },
         [](LiveConversation& l) { l.setEnabled(false); }, LivePhase::interrupted, 20},
    };
    for (const Case& c : cases) {
        // A fresh subject for each row keeps phases from leaking between rows. The fixture's
        // `live` is not touched here.
        LiveConversation subject{c.enabled, clock, timers};
        c.before(subject);
        c.event(subject);
        EXPECT_EQ(subject.phase(), c.phase) << c.name;
        // Time stands still between the event and this reading, so the whole window is left and
        // the doubles 8 and 20 compare exactly.
        const double window =
            subject.until() ? std::chrono::duration<double>(*subject.until() - clock.nowInstant()).count() : -1;
        EXPECT_EQ(window, c.window) << c.name;
    }
}

TEST_F(LiveTest, AWindowClosesWhenItsTimeIsUp) {
    live.speaking(true);
    live.speaking(false, "Done.");
    EXPECT_TRUE(live.open());
    // The window lasts 8000 ms: at 7999 it is still open, and the next millisecond lands on its
    // end and closes it.
    advance(7999ms);
    EXPECT_EQ(live.phase(), LivePhase::followUp);
    advance(1ms);
    EXPECT_EQ(live.phase(), LivePhase::idle);
    // Running out clears the end as well as the phase, unlike speech starting, which leaves the
    // end in place.
    EXPECT_FALSE(live.until());
    EXPECT_FALSE(live.open());
}

TEST_F(LiveTest, AnOldTimerNeverClosesANewerPhase) {
    // This starts a 20 s window. heard() comes 5 s into it, and the next 30 s run past the old
    // deadline, where a timer left running would pull the phase from thinking back to idle.
    live.bargeIn(true);
    advance(5s);
    live.heard();
    advance(30s);
    EXPECT_EQ(live.phase(), LivePhase::thinking);

    // Speech starting keeps the window's end but stops its timer.
    live.bargeIn(false);
    live.speaking(true);
    advance(30s);
    EXPECT_EQ(live.phase(), LivePhase::speaking);
    // The end now lies 10 s in the past and is still set, so a value in until() does not by itself
    // mean that the window is open.
    EXPECT_TRUE(live.until());
    EXPECT_FALSE(live.open());
}

TEST_F(LiveTest, NotifiesOnChangeAndNeverAfterDispose) {
    // The fixture builds `live` switched on, so this sets the value it already has and must not
    // signal.
    live.setEnabled(true);  // unchanged
    EXPECT_EQ(notified, 0);
    live.bargeIn(true);
    // Phase and window both change here, yet listeners hear of it once.
    EXPECT_EQ(notified, 1);
    live.dispose();
    // The barge-in left a 20 s timer waiting, and dispose() has to cancel it. After that neither
    // an event nor 30 s of time may raise the count.
    EXPECT_TRUE(timers.pending().empty());
    live.heard();
    advance(30s);
    EXPECT_EQ(notified, 1);
}

}  // namespace
}  // namespace zivo::assistant
