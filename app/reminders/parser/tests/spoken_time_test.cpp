/*
 * Checks that clock times said in words come out of parseReminder like their digit forms, and that
 * number words naming no time stay in the title. The first test parses each word and digit pair at
 * several fixed moments and compares the two proposals with each other, so it holds no expected
 * times of its own. The other two compare with literal results: one pins down how a bare "six" is
 * read, the other gives the title and whether a due time was found. The helpers flatten lists into
 * strings, so that one comparison covers them and a failure prints readable names.
 */
#include "app/reminders/parser/reminder_parser.h"
#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace zivo::reminders {
namespace {

// The kinds in the order parts() gives them. Positions are left out on purpose of the comparison:
// "six" is longer than "6", so the start and end of a part may differ between two sentences that
// mean the same.
QString partKindsOf(const ParsedReminder& parsed) {
    QStringList kinds;
    for (const ParsedPart& part : parsed.parts()) {
        kinds.append(parsedPartKindName(part.kind));
    }
    return kinds.join(u' ');
}

// No assumptions give an empty string, so comparing with "assumedPm" also proves that nothing else
// was assumed.
QString assumptionsOf(const ParsedReminder& parsed) {
    QStringList names;
    for (const ParseAssumption assumption : parsed.assumptions()) {
        names.append(parseAssumptionName(assumption));
    }
    return names.join(u',');
}

// A clock time said in words gives the proposal its digits give: the same
// title, due time, repeat, assumptions and confidence, at every moment of the
// day (a passed time rolls over the same way, an hour without am or pm is read
// as the same half of the day).
TEST(SpokenTime, EveryWordFormReadsAsItsDigitForm) {
    const struct {
        const char* words;
        const char* digits;
    } pairs[] = {
        {"call mum at six", "call mum at 6"},
        {"remind me to call mum at six", "remind me to call mum at 6"},
        {"call mum at seven pm", "call mum at 7 pm"},
        {"call mum seven p.m.", "call mum 7 p.m."},
        {"feed the cat at half past six", "feed the cat at half past 6"},
        {"take pills at eight thirty", "take pills at 8:30"},
        {"take pills at eight-thirty", "take pills at 8:30"},
        {"call mum at quarter to nine", "call mum at quarter to 9"},
        {"call mum at quarter to one", "call mum at quarter to 1"},
        {"call mum at quarter past seven", "call mum at quarter past 7"},
        {"call mum at six o'clock", "call mum at 6 o'clock"},
        {"call mum at six oclock", "call mum at 6 oclock"},
        {"call mum at eleven fifteen", "call mum at 11:15"},
        {"stretch at twelve", "stretch at 12"},
        {"walk the dog at seven oh five", "walk the dog at 7:05"},
        {"call mum at eight forty-five", "call mum at 8:45"},
        {"call mum at eight forty five am", "call mum at 8:45 am"},
        {"lock the door at ten tonight", "lock the door at 10 tonight"},
        {"lock the door at one tonight", "lock the door at 1 tonight"},
        {"call the bank tomorrow at nine am", "call the bank tomorrow at 9 am"},
        {"dinner at eight this evening", "dinner at 8 this evening"},
        {"call mum at six thirty in the evening", "call mum at 6:30 in the evening"},
        {"night feed at twelve thirty am", "night feed at 12:30 am"},
        {"pay the bills by five", "pay the bills by 5"},
        {"gym every monday at seven", "gym every monday at 7"},
        {"buy six eggs at seven", "buy six eggs at 7"},
        {"Call Mum At Six PM", "Call Mum At 6 PM"},
    };
    // A bare "six" is read as 18:00, which is still ahead at the first two moments and has passed
    // at the last two, so both sides of the rollover are compared.
    const char* moments[] = {"2026-06-17T07:30:00.000", "2026-06-17T14:20:30.250", "2026-06-17T19:45:00.000",
                             "2026-06-17T23:10:00.000"};
    for (const auto& pair : pairs) {
        for (const char* now : moments) {
            // The checks below are shared by all pairs and moments; the trace tells which sentence
            // and which moment failed.
            SCOPED_TRACE(std::string(pair.words) + " @ " + now);
            const ParsedReminder words = parseReminder(QString::fromUtf8(pair.words), wall(now));
            const ParsedReminder digits = parseReminder(QString::fromUtf8(pair.digits), wall(now));
            // Without this, two sentences that both yield no time would compare as equal and the
            // pair would prove nothing.
            ASSERT_TRUE(digits.when().has_value());
            EXPECT_EQ(words.title(), digits.title());
            EXPECT_EQ(words.when(), digits.when());
            EXPECT_EQ(words.repeat(), digits.repeat());
            EXPECT_EQ(assumptionsOf(words), assumptionsOf(digits));
            EXPECT_DOUBLE_EQ(words.confidence(), digits.confidence());
            EXPECT_EQ(partKindsOf(words), partKindsOf(digits));
        }
    }
}

TEST(SpokenTime, SixWithoutAmOrPmIsTheEvening) {
    const ParsedReminder parsed =
        parseReminder(QStringLiteral("remind me to call mum at six"), wall("2026-06-17T07:30:00.000"));
    EXPECT_EQ(parsed.title(), QStringLiteral("Call mum"));
    // Hour 6 with no part of the day becomes 6 + 12 = 18, and at 07:30 that is still to come on
    // the same day.
    EXPECT_EQ(parsed.when(), wall("2026-06-17T18:00:00.000"));
    EXPECT_EQ(assumptionsOf(parsed), QStringLiteral("assumedPm"));
}

// Number words that name no clock time are part of what is to be done.
TEST(SpokenTime, NumberWordsThatAreNoTimeStayInTheTitle) {
    // A row may mix both uses: in "buy six eggs at five" only "five" is the time. Words also read
    // more narrowly than digits: "at 19" is a valid hour in digits, while "at nineteen" stays in
    // the title.
    const struct {
        const char* text;
        const char* title;
        bool hasTime;
    } cases[] = {
        {"buy six eggs", "Buy six eggs", false},
        {"book a table for four", "Book a table for four", false},
        {"read chapter twelve", "Read chapter twelve", false},
        {"look at one of the photos", "Look at one of the photos", false},
        {"water the six thirty plants", "Water the six thirty plants", false},
        {"buy six eggs at five", "Buy six eggs", true},
        {"take two pills at eight thirty", "Take two pills", true},
        {"meet at six weeks old", "Meet at six weeks old", false},
        {"someone at nineteen", "Someone at nineteen", false},
    };
    for (const auto& c : cases) {
        const ParsedReminder parsed = parseReminder(QString::fromUtf8(c.text), wall("2026-06-17T07:30:00.000"));
        EXPECT_EQ(parsed.title(), QString::fromUtf8(c.title)) << c.text;
        EXPECT_EQ(parsed.when().has_value(), c.hasTime) << c.text;
    }
}

}  // namespace
}  // namespace zivo::reminders
