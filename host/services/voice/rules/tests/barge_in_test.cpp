/*
 * Pins down what happens to a transcript heard while a reply plays: it is ignored, stops the
 * reply, or is handed on as the user's words. The table runs whole decisions, and the split test
 * checks the cut between echo and user on its own. A default Decision is what a row expects when
 * the reply plays on.
 */
#include "host/services/voice/rules/barge_in.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zivo::host::voice {
namespace {

using ZivoBargeIn::Decision;
using Kind = ZivoBargeIn::Decision::Kind;

// The rows rely on "lovely" and "day" being in here and on "stop", "now" and "what" being absent.
constexpr const char* kGreeting = "Hi! Hope you're having a lovely day.";

// The last two fields default to speech heard lately and a time well past the 0.4 bound, so just
// the timing rows set them.
struct Example {
    const char* transcript;
    const char* spoken;
    Decision expected;
    bool recent = true;
    double since = 1.0;
};

// GoogleTest finds this by argument-dependent lookup and shows it for a failing row.
void PrintTo(const Example& e, std::ostream* os) {
    *os << '"' << e.transcript << "\" over \"" << e.spoken << "\" recent " << e.recent << " since " << e.since;
}

class BargeInDecisions : public ::testing::TestWithParam<Example> {};

TEST_P(BargeInDecisions, StopStartOrKeepPlaying) {
    const Example& e = GetParam();
    const Decision got =
        ZivoBargeIn::decide(QString::fromUtf8(e.transcript), QString::fromUtf8(e.spoken), e.recent, e.since);
    EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(e.expected.kind));
    EXPECT_EQ(got.text, e.expected.text);
    EXPECT_EQ(got.echo, e.expected.echo);
}

// What counts is how many words are new to the reply. "hold on" over "lights on" has one new word,
// a stop word, so it stops; over "lights off" both words are new, so they go to the user. "day,
// lovely" is cut as echo although the reply has the words in the other order.
INSTANTIATE_TEST_SUITE_P(
    Table, BargeInDecisions,
    ::testing::Values(
        // the recogniser hearing the reply itself
        Example{"having a lovely day", kGreeting, {}}, Example{"stop", kGreeting, {Kind::stop, {}, {}}},
        Example{"Stop!", "", {Kind::stop, {}, {}}},
        Example{"please stop", "Yes please, the lights are on.", {Kind::stop, {}, {}}},
        Example{"stop now", "The lights are on.", {Kind::user, "stop now", ""}},
        Example{"lovely day what time is it", kGreeting, {Kind::user, "what time is it", "lovely day"}},
        Example{"day, lovely what time", kGreeting, {Kind::user, "what time", "day, lovely"}},
        Example{"hold on", "Turning the lights on.", {Kind::stop, {}, {}}},
        Example{"hold on", "Turning the lights off.", {Kind::user, "hold on", ""}},
        Example{"hold on", "Hold the door, it's on.", {}}, Example{"open files", "", {Kind::user, "open files", ""}},
        // one novel word that is not a stop word, or a stop word among three heard
        Example{"lovely weather", kGreeting, {}}, Example{"a lovely stop", kGreeting, {}},
        // too early, or no speech heard lately
        Example{"stop now", kGreeting, {}, true, 0.39},
        Example{"stop now", kGreeting, {Kind::user, "stop now", ""}, true, 0.4},
        Example{"stop now", kGreeting, {}, false, 5.0}));

TEST(BargeInSplit, CutsLeadingPartsWhoseWordsAllOccurInTheReply) {
    const QString spoken = QString::fromUtf8(kGreeting);
    // Parts are cut at white space and joined again with single blanks.
    EXPECT_EQ(ZivoBargeIn::split(QStringLiteral("lovely  day  what time"), spoken),
              std::make_pair(QStringLiteral("lovely day"), QStringLiteral("what time")));
    // A dash holds no words, so nothing in it can be missing from the reply and it goes with the
    // echo.
    EXPECT_EQ(ZivoBargeIn::split(QStringLiteral("— lovely"), spoken),
              std::make_pair(QStringLiteral("— lovely"), QString()));
    // The cut ends at the first foreign word: "what" keeps the later "a lovely day" with the user.
    EXPECT_EQ(ZivoBargeIn::split(QStringLiteral("what a lovely day"), spoken),
              std::make_pair(QString(), QStringLiteral("what a lovely day")));
    // With nothing spoken only wordless parts are echo.
    EXPECT_EQ(ZivoBargeIn::split(QStringLiteral("… hi there"), QString()),
              std::make_pair(QStringLiteral("…"), QStringLiteral("hi there")));
}

}  // namespace
}  // namespace zivo::host::voice
