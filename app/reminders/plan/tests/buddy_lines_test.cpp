/*
 * Checks the buddy's texts without relying on chance. everyOutcome() replaces the random source
 * with one that returns each index in turn and collects the results, so a test can compare the
 * full set of possible lines or count them. The duration format needs no random source and is
 * tested from a table of cases.
 */
#include "app/reminders/plan/buddy_lines.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>

namespace zivo::reminders {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

// Every text a BuddyLines call can give, found by letting its random source
// answer each index in turn.
QSet<QString> everyOutcome(const std::function<QString(BuddyLines&)>& call) {
    // A set ignores order and merges equal texts, so a size check also shows that the lines differ
    // from one another.
    QSet<QString> outcomes;
    // The real number is unknown until the first call draws; starting at 1 lets the loop run once
    // to learn it.
    std::size_t choices = 1;
    for (std::size_t i = 0; i < choices; ++i) {
        // The source reports the table size back through choices and answers with the loop's
        // index. This covers every outcome only for calls that draw once.
        BuddyLines lines([&](std::size_t count) {
            choices = count;
            return i;
        });
        outcomes.insert(call(lines));
    }
    return outcomes;
}

struct FormatCase {
    Microseconds duration;
    const char* expected;
};

class BuddyLinesFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(BuddyLinesFormat, WritesHoursAndMinutes) {
    EXPECT_EQ(BuddyLines::formatMinutes(GetParam().duration), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Durations, BuddyLinesFormat,
    ::testing::Values(FormatCase{minutes(90), "1 hour 30 minutes"}, FormatCase{minutes(60), "1 hour"},
                      FormatCase{minutes(1), "1 minute"}, FormatCase{minutes(5), "5 minutes"},
                      FormatCase{minutes(125), "2 hours 5 minutes"}, FormatCase{minutes(120), "2 hours"},
                      FormatCase{minutes(61), "1 hour 1 minute"}, FormatCase{seconds(59), "0 minutes"}));

TEST(BuddyLines, ReminderSpeechGreetsThenSaysTheTrimmedTitle) {
    // The space after "mum" must go before "!" is added. Without a name, 6 of the 8 greetings
    // remain.
    const auto nameless = everyOutcome([](BuddyLines& l) { return l.reminderSpeech(QStringLiteral("Call mum ")); });
    EXPECT_EQ(nameless,
              (QSet<QString>{"Psst! Call mum!", "Oi, don't forget! Call mum!", "Guess what time it is? Call mum!",
                             "Knock knock! Call mum!", "Ahem! Excuse me! Call mum!", "Look who's here! Call mum!"}));

    // A title that ends in "?" keeps it and gains no "!".
    const auto asked = everyOutcome([](BuddyLines& l) { return l.reminderSpeech(QStringLiteral("Call mum?")); });
    EXPECT_TRUE(asked.contains(QStringLiteral("Psst! Call mum?")));
    EXPECT_EQ(asked.size(), 6);

    // With a name all 8 greetings are possible, and the spaces around "Sam" are trimmed away.
    const auto named = everyOutcome(
        [](BuddyLines& l) { return l.reminderSpeech(QStringLiteral("Call mum."), QStringLiteral(" Sam ")); });
    EXPECT_EQ(named.size(), 8);
    EXPECT_TRUE(named.contains(QStringLiteral("Hey Sam! Call mum.")));
    EXPECT_TRUE(named.contains(QStringLiteral("Yoo-hoo, Sam! Call mum.")));

    // A blank name must give exactly the same set as no name at all.
    const auto blankName =
        everyOutcome([](BuddyLines& l) { return l.reminderSpeech(QStringLiteral("Call mum"), QStringLiteral("  ")); });
    EXPECT_EQ(blankName, nameless);
}

TEST(BuddyLines, NudgesQuoteTheUntrimmedTitleAtTheClampedLevel) {
    // Level 0 is raised to 1, and the leading space of the title stays inside the quotes.
    const auto levelOne = everyOutcome([](BuddyLines& l) { return l.nudge(0, QStringLiteral(" Tea")); });
    EXPECT_EQ(levelOne, (QSet<QString>{"Psst... still waiting on \" Tea\".", "Just checking: \" Tea\"?",
                                       "Tap tap tap. \" Tea\", remember?"}));
    // Level 9 is lowered to 3.
    const auto levelThree = everyOutcome([](BuddyLines& l) { return l.nudge(9, QStringLiteral("Tea")); });
    EXPECT_TRUE(levelThree.contains(QStringLiteral("I'll do my loudest dance until you do \"Tea\"!")));
    // Level 2 through reminderSpeech() gives just the 3 nudge lines, with no greeting that would
    // multiply them.
    const auto spokenNudge =
        everyOutcome([](BuddyLines& l) { return l.reminderSpeech(QStringLiteral("Tea"), std::nullopt, 2); });
    EXPECT_TRUE(spokenNudge.contains(QStringLiteral("Oi! \"Tea\" is still not done!")));
    EXPECT_EQ(spokenNudge.size(), 3);
}

TEST(BuddyLines, SnoozeReactionsNameTheLengthOnce) {
    // Lines with their own unit word take the bare 10, the others "10 minutes", so no line says
    // the unit twice.
    EXPECT_EQ(everyOutcome([](BuddyLines& l) { return l.snoozeReaction(minutes(10)); }),
              (QSet<QString>{"Fine! 10 more minutes. But I am watching you!",
                             "Snooze? Again?! OK, I'll be back in 10 minutes.",
                             "Pfft. 10 minutes. Don't make me come find you!", "Okaaay... see you in 10 minutes!",
                             "I'm setting my tiny watch for 10 minutes!"}));
    // From an hour upwards, a line without its own unit spells out hours and minutes.
    EXPECT_TRUE(everyOutcome([](BuddyLines& l) {
                    return l.snoozeReaction(minutes(90));
                }).contains(QStringLiteral("Okaaay... see you in 1 hour 30 minutes!")));
}

TEST(BuddyLines, DoneAndDismissedPickFromTheirTables) {
    // Four different results mean that each line of the table can be reached.
    EXPECT_EQ(everyOutcome([](BuddyLines& l) { return l.done(); }).size(), 4);
    EXPECT_EQ(everyOutcome([](BuddyLines& l) { return l.dismissed(); }),
              (QSet<QString>{"Hmph. Fine, I'll stop. For now.", "Okay okay, going quiet..."}));
}

}  // namespace
}  // namespace zivo::reminders
