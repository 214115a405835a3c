/*
 * Checks VoiceInput and SpeechDictation together against a fake recogniser and fake timers. A test
 * starts a listening coroutine, then plays the recogniser's part by sending results, statuses and
 * errors through the shared state, and moves time by hand. The outcome object is filled when the
 * coroutine ends, so a test can ask whether the run is over without blocking. The table test
 * builds a new input for each case, while the others use the fixture's own.
 */
#include "app/voice/voice_input.h"

#include "app/voice/speech_dictation.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"
#include "testing/recognition/fake_speech_recognizer.h"

#include <gtest/gtest.h>

#include <variant>

namespace zivo::voice {
namespace {

using namespace std::chrono_literals;
using platform::FakeSpeechRecognizer;

// `done` tells a run that ended without words from one still waiting; both have no `words`.
struct Outcome {
    bool done = false;
    std::optional<QString> words;
};

// A QCoro task starts at once and goes on after its Task object is dropped, so the caller need not
// keep it. The coroutine shares ownership of the outcome, but only refers to the dictation, which
// must outlive the run.
QCoro::Task<void> listenInto(Dictation& dictation, std::shared_ptr<Outcome> out) {
    out->words = co_await dictation.listen();
    out->done = true;
}

class VoiceInputTest : public ::testing::Test {
protected:
    VoiceInputTest() { zivo::testing::ensureQtApp(); }

    std::shared_ptr<Outcome> listen() {
        auto out = std::make_shared<Outcome>();
        listenInto(dictation, out);
        return out;
    }

    // The input owns the fake recogniser, so the test keeps this shared state to steer it and to
    // count calls.
    std::shared_ptr<FakeSpeechRecognizer::State> recognizer = std::make_shared<FakeSpeechRecognizer::State>();
    platform::FakeTimerSource timers;
    VoiceInput input{std::make_unique<FakeSpeechRecognizer>(recognizer), timers};
    SpeechDictation dictation{input};
};

// One dictation run, step by step, and how it ends.
struct Partial {
    QString words;
};
struct Final {
    QString words;
};
struct Status {
    QString text;
};
struct Error {
    QString message;
    bool permanent;
};
struct Wait {
    std::chrono::milliseconds time;
};
struct Stop {};
struct Cancel {};
using Step = std::variant<Partial, Final, Status, Error, Wait, Stop, Cancel>;

struct RunCase {
    const char* name;
    std::vector<Step> steps;
    bool done;
    std::optional<QString> words;
    std::optional<QString> lastError;
};

TEST_F(VoiceInputTest, RunStates) {
    // The 299 ms and 300 ms rows fix the edge of the wait after "done". A passing error is kept in
    // lastError though the run goes on to yield "buy milk"; a permanent one ends the run with the
    // words so far, "buy".
    const RunCase cases[] = {
        {"final result, trimmed", {Partial{"buy"}, Final{"  buy milk  "}}, true, "buy milk", {}},
        {"blank final result", {Final{"   "}}, true, std::nullopt, {}},
        {"done waits 300 ms", {Partial{"buy milk"}, Status{"done"}, Wait{299ms}}, false, {}, {}},
        {"done after 300 ms", {Partial{"buy milk"}, Status{"done"}, Wait{300ms}}, true, "buy milk", {}},
        {"no speech, then notListening", {Status{"notListening"}, Wait{300ms}}, true, std::nullopt, {}},
        {"other statuses go by", {Status{"listening"}, Wait{1000ms}}, false, {}, {}},
        {"a passing error", {Partial{"buy"}, Error{"network", false}, Final{"buy milk"}}, true, "buy milk", "network"},
        {"a permanent error", {Partial{"buy"}, Error{"no match", true}}, true, "buy", "no match"},
        {"stop yields the words so far", {Partial{"call mum"}, Stop{}}, true, "call mum", {}},
        {"cancel yields none", {Partial{"call mum"}, Cancel{}}, true, std::nullopt, {}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new input per case starts with no words or error, though the fake's state and the
        // timers carry on from case to case.
        VoiceInput fresh(std::make_unique<FakeSpeechRecognizer>(recognizer), timers);
        SpeechDictation run(fresh);
        auto out = std::make_shared<Outcome>();
        listenInto(run, out);
        for (const Step& step : c.steps) {
            std::visit(
                [&](const auto& s) {
                    using T = std::decay_t<decltype(s)>;
                    if constexpr (std::is_same_v<T, Partial>) recognizer->result(s.words);
                    if constexpr (std::is_same_v<T, Final>) recognizer->result(s.words, true);
                    if constexpr (std::is_same_v<T, Status>) recognizer->status(s.text);
                    if constexpr (std::is_same_v<T, Error>) recognizer->error(s.message, s.permanent);
                    if constexpr (std::is_same_v<T, Wait>) timers.advance(s.time);
                    if constexpr (std::is_same_v<T, Stop>) zivo::testing::runTask(run.stop());
                    if constexpr (std::is_same_v<T, Cancel>) zivo::testing::runTask(run.cancel());
                },
                step);
        }
        EXPECT_EQ(out->done, c.done);
        if (c.done) {
            EXPECT_EQ(out->words, c.words);
        }
        EXPECT_EQ(run.lastError(), c.lastError);
        // A run still waiting, as in the 299 ms case, is ended before `run` and `fresh` go out of
        // scope, since its coroutine refers to them.
        if (!out->done) zivo::testing::runTask(run.cancel());
    }
}

TEST_F(VoiceInputTest, PartialsReachListenersInOrder) {
    QStringList heard;
    dictation.partials().listen([&](const QString& words) { heard << words; });
    const auto out = listen();
    recognizer->result("buy");
    recognizer->result("buy milk");
    recognizer->result("buy milk", true);
    zivo::testing::drainEvents();
    // The last entry is the final result, which is sent to partial listeners as well.
    EXPECT_EQ(heard, (QStringList{"buy", "buy milk", "buy milk"}));
    // VoiceInput passes default options, so these values are the defaults of the options type.
    EXPECT_TRUE(recognizer->options.partialResults);
    EXPECT_EQ(recognizer->options.listenFor, 30s);
    EXPECT_EQ(recognizer->options.pauseFor, 3s);
}

TEST_F(VoiceInputTest, ASecondListenCancelsTheFirstWhoseLateStatusLeavesTheSecondAlone) {
    const auto first = listen();
    recognizer->result("buy");
    const auto second = listen();  // cancelling the first says "notListening"
    EXPECT_TRUE(first->done);
    EXPECT_EQ(first->words, std::nullopt);
    EXPECT_EQ(recognizer->cancels, 1);
    // One second is well past the 300 ms grace, so a timer started by the first run's status has
    // had its chance to fire.
    timers.advance(1s);
    EXPECT_FALSE(second->done);
    recognizer->result("call mum", true);
    EXPECT_EQ(second->words, "call mum");
}

TEST_F(VoiceInputTest, UnavailableRecognitionYieldsNoneAndIsDecidedOnce) {
    recognizer->available = false;
    for (int i = 0; i < 2; ++i) {
        const auto out = listen();
        EXPECT_TRUE(out->done);
        EXPECT_EQ(out->words, std::nullopt);
    }
    // The answer of the first attempt is remembered, so the second listen() asks nothing.
    EXPECT_EQ(recognizer->initializations, 1);
    EXPECT_EQ(recognizer->listens, 0);
    EXPECT_EQ(dictation.lastError(), std::nullopt);
}

TEST_F(VoiceInputTest, AFailedInitialisationKeepsItsError) {
    recognizer->initError = "no microphone";
    const auto out = listen();
    EXPECT_TRUE(out->done);
    EXPECT_EQ(out->words, std::nullopt);
    // listen() returns before it clears the last error, so the one from initialisation survives.
    EXPECT_EQ(dictation.lastError(), "no microphone");
    EXPECT_FALSE(zivo::testing::runTask(input.init()));
    EXPECT_EQ(recognizer->initializations, 1);
}

TEST_F(VoiceInputTest, AFailureToStartEndsTheRunWithItsError) {
    recognizer->listenError = "busy";
    const auto out = listen();
    EXPECT_TRUE(out->done);
    EXPECT_EQ(out->words, std::nullopt);
    EXPECT_EQ(dictation.lastError(), "busy");
    // The next run starts afresh.
    recognizer->listenError.reset();
    const auto next = listen();
    // Starting a run clears the error of the one before.
    EXPECT_EQ(dictation.lastError(), std::nullopt);
    recognizer->result("ok", true);
    EXPECT_EQ(next->words, "ok");
}

}  // namespace
}  // namespace zivo::voice
