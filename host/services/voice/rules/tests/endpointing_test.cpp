/*
 * Checks the rules that tell when the user has finished speaking and which heard words are only
 * the reply's echo. Text is split into words, judged as a complete command, and given the silence
 * it must be followed by: in these tables 0.5 s when complete, 0.65 s when undecided, 1.3 s when
 * it breaks off, 1.8 s after a bare wake phrase. endsUtterance then weighs that silence against
 * the time without words.
 */
#include "host/services/voice/rules/endpointing.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zivo::host::voice {
namespace {

using namespace ZivoEndpointing;

// Words come out in lower case, but a curly apostrophe stays as written, and a combining accent
// (U+0301) stays with its letter instead of splitting the word.
TEST(Words, SplitAtAnythingButLettersMarksNumbersAndApostrophes) {
    EXPECT_TRUE(words(QString()).isEmpty());
    EXPECT_EQ(words(QStringLiteral("Don’t stop!")), (QStringList{"don’t", "stop"}));
    EXPECT_EQ(words(QStringLiteral("What's the time?")), (QStringList{"what's", "the", "time"}));
    EXPECT_EQ(words(QStringLiteral("  Café—NAÏVE 42nd,x²")), (QStringList{"café", "naïve", "42nd", "x²"}));
    EXPECT_EQ(words(QStringLiteral("Größe 東京 e\u0301")), (QStringList{"größe", "東京", "e\u0301"}));
}

// One text with all three verdicts; silence is the seconds it calls for before it may be
// delivered.
struct EndpointExample {
    const char* text;
    bool complete;
    double silence;
    bool wake;
};

void PrintTo(const EndpointExample& e, std::ostream* os) {
    *os << '"' << e.text << '"';
}

class EndpointingExamples : public ::testing::TestWithParam<EndpointExample> {};

TEST_P(EndpointingExamples, DecideCompletenessSilenceAndWake) {
    const EndpointExample& e = GetParam();
    const QString text = QString::fromUtf8(e.text);
    EXPECT_EQ(isCompleteCommand(text), e.complete);
    EXPECT_DOUBLE_EQ(requiredSilence(text), e.silence);
    EXPECT_EQ(wakeDetection().match(text).hasMatch(), e.wake);
}

// What follows the name decides the wait. "hey zivo huh" still counts as the bare phrase and waits
// 1.8 s, "hey zivo mute" is a whole command at 0.5 s, and "hey zivo call mum" is judged as
// ordinary text at 0.65 s. A text can also lose its completeness: "quit firefox now" needs 0.5 s,
// but a further "please" makes it 1.3 s.
INSTANTIATE_TEST_SUITE_P(
    Table, EndpointingExamples,
    ::testing::Values(
        EndpointExample{"", false, 0.65, false}, EndpointExample{"  ...", false, 0.65, false},
        // the wake phrase alone, or with a word made up for a breath: the
        // request is coming after a pause
        EndpointExample{"Hi Zivo", false, 1.8, true}, EndpointExample{"hey zivo!", false, 1.8, true},
        EndpointExample{"Zivii.", false, 1.8, true}, EndpointExample{"hello seevo", false, 1.8, true},
        EndpointExample{"hey google", false, 1.8, true}, EndpointExample{"Hi Google?", false, 1.8, true},
        EndpointExample{"HEY ZIVVO", false, 1.8, true}, EndpointExample{"hey zivo huh", false, 1.8, true},
        EndpointExample{"zivo him", false, 1.8, true}, EndpointExample{"hey zivo mute", true, 0.5, true},
        EndpointExample{"hey zivo call mum", false, 0.65, true},
        // the prefix is stripped before the command is judged
        EndpointExample{"Hey Zivo, open Safari", true, 0.5, true},
        EndpointExample{"Hey Zivo, open mail", true, 0.5, true},
        EndpointExample{"hey google what time is it", true, 0.5, true},
        EndpointExample{"Zivo: volume up", true, 0.5, true}, EndpointExample{"open the", false, 1.3, false},
        EndpointExample{"open", false, 1.3, false}, EndpointExample{"hello", false, 0.65, false},
        EndpointExample{"what’s the time", true, 0.5, false}, EndpointExample{"What's the time?", true, 0.5, false},
        EndpointExample{"remind me to", false, 1.3, false}, EndpointExample{"remind me to call", false, 0.65, false},
        EndpointExample{"Thank you.", true, 0.5, false}, EndpointExample{"quit firefox now", true, 0.5, false},
        EndpointExample{"quit firefox now please", false, 1.3, false}, EndpointExample{"close my", false, 1.3, false},
        EndpointExample{"Stop", true, 0.5, false},
        // the name must stand as a word of its own
        EndpointExample{"zivotic", false, 0.65, false}, EndpointExample{"hi there", false, 0.65, false},
        EndpointExample{"say hi zivo", false, 0.65, false}));

TEST(WakePatterns, MatchOnlyAtTheStartOfTheText) {
    // Leading blanks, capitals, other spellings and a name without a greeting must satisfy both
    // patterns.
    for (const char* text : {"Hi Zivo", "  hey google", "ZIVEE", "hello zivo"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(wakeAlone().match(QString::fromUtf8(text)).hasMatch());
        EXPECT_TRUE(wakePrefix().match(QString::fromUtf8(text)).hasMatch());
    }
    // A command after the name rules out wakeAlone, which is what separates a bare wake phrase
    // from a request.
    EXPECT_FALSE(wakeAlone().match(QStringLiteral("hi zivo open files")).hasMatch());
    // The prefix takes the punctuation and blanks after the name as well: 8 characters of "Hey
    // Zivo" and 4 of ", - " make 12, so the command starts cleanly at "open".
    EXPECT_EQ(wakePrefix().match(QStringLiteral("Hey Zivo, - open")).capturedLength(), 12);
    EXPECT_FALSE(wakePrefix().match(QStringLiteral("oh hey zivo")).hasMatch());
}

constexpr const char* kEndpointGreeting = "Hi! Hope you're having a lovely day.";

// Case and punctuation are ignored, but order and position count: "a lovely" occurs in the
// greeting yet does not end it, so it is no echo.
TEST(Echo, IsTheTailOfTheReferenceWordForWord) {
    const QString reference = QString::fromUtf8(kEndpointGreeting);
    EXPECT_TRUE(isEcho(QStringLiteral("lovely day"), reference));
    EXPECT_TRUE(isEcho(QStringLiteral("Lovely, day!"), reference));
    EXPECT_TRUE(isEcho(QString::fromUtf8(kEndpointGreeting), reference));
    EXPECT_FALSE(isEcho(QStringLiteral("day lovely"), reference));
    EXPECT_FALSE(isEcho(QStringLiteral("a lovely"), reference));
    // A transcript without words is no echo, although an empty list would trivially match any
    // tail.
    EXPECT_FALSE(isEcho(QString(), reference));
    EXPECT_FALSE(isEcho(QStringLiteral("..."), reference));
    // One word longer than the whole reference, so it cannot be its tail.
    EXPECT_FALSE(isEcho(QStringLiteral("oh hi hope you're having a lovely day"), reference));
}

TEST(Echo, IsCutFromTheFrontOfLaterTranscripts) {
    const QString echo = QStringLiteral("lovely day");
    EXPECT_EQ(removingEcho(echo, QStringLiteral("lovely day what time is it")), QStringLiteral("what time is it"));
    // Words are compared, not characters: the dash and the comma between them do not stop the cut,
    // and the rest is joined with single blanks.
    EXPECT_EQ(removingEcho(echo, QStringLiteral("lovely — day,  what time")), QStringLiteral("what time"));
    // The transcript ends while still inside the echo, so nothing of it is the user's yet.
    EXPECT_EQ(removingEcho(echo, QStringLiteral("lovely")), QString());
    EXPECT_EQ(removingEcho(echo, QStringLiteral("hello there")), QStringLiteral("hello there"));
    // A mismatch inside the echo keeps the text, unless the text is the echo's tail.
    EXPECT_EQ(removingEcho(echo, QStringLiteral("lovely night")), QStringLiteral("lovely night"));
    // "lovely" fails against the echo's first word "a", but the whole text is the echo's tail and
    // is removed.
    EXPECT_EQ(removingEcho(QStringLiteral("a lovely day"), QStringLiteral("lovely day")), QString());
    // White space is tidied even when there is no echo to cut.
    EXPECT_EQ(removingEcho(QString(), QStringLiteral("  open \t files  ")), QStringLiteral("open files"));
}

// Two clocks run side by side: quiet is the time without new words, silence the time below the
// speech threshold. Steady noise can hold silence at 0 while quiet grows.
struct EndRule {
    const char* transcript;
    double quiet;
    double silence;
    bool deliver;
};

void PrintTo(const EndRule& e, std::ostream* os) {
    *os << '"' << e.transcript << "\" quiet " << e.quiet << " silence " << e.silence;
}

class EndOfUtterance : public ::testing::TestWithParam<EndRule> {};

TEST_P(EndOfUtterance, NeedsQuietAndSilenceOrALongQuiet) {
    const EndRule& e = GetParam();
    EXPECT_EQ(endsUtterance(QString::fromUtf8(e.transcript), e.quiet, e.silence), e.deliver);
}

// Both bounds are inclusive: "open Safari" needs 0.3 s of quiet and its own 0.5 s of silence, and
// falling short on either holds it back. With silence at 0 a longer quiet delivers alone, later
// for texts that call for more silence: 1.6 s for "remind me to" (1.3 s), 2.4 s for "hey zivo huh"
// (1.8 s). An empty transcript is not delivered even after 5 s of both.
INSTANTIATE_TEST_SUITE_P(Table, EndOfUtterance,
                         ::testing::Values(EndRule{"open Safari", 0.3, 0.5, true},
                                           EndRule{"open Safari", 0.29, 0.5, false},
                                           EndRule{"open Safari", 0.3, 0.49, false},
                                           EndRule{"Hi Zivo", 1.0, 1.79, false}, EndRule{"Hi Zivo", 1.3, 1.8, true},
                                           // a pause of 1.5 s after the wake phrase, quiet in words
                                           EndRule{"hey zivo huh", 2.0, 0, false},
                                           EndRule{"hey zivo huh", 2.4, 0, true},
                                           // steady noise above the speech threshold
                                           EndRule{"remind me to", 1.6, 0, true},
                                           EndRule{"remind me to", 1.59, 0, false}, EndRule{"", 5, 5, false}));

}  // namespace
}  // namespace zivo::host::voice
