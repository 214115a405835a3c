/*
 * Checks the path from characters to a moving mouth. The first tests pin the letter rules and the
 * speech rate, the next ones the timed keys that are built from plain text or from a JSON record,
 * and the others the blended shape and the start time read back from those keys. Expected times
 * are worked out from 15 characters per second, the speed at the default rate, so a key lasts 1/15
 * s unless a test passes another rate. Each test builds its own timelines, so they can run in any
 * order.
 */
#include "app/buddy/lipsync/lip_sync_timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zivo::buddy {
namespace {

// Mirrors the easing curve expected of at(), for u from 0 to 1. It is flat at both ends, so a
// quarter of the way in time is only 0.25 * 0.25 * 2.5 = 0.15625 of the way in openness.
double smoothstep(double u) {
    return u * u * (3 - 2 * u);
}

TEST(Viseme, ForCharFollowsTheLetterRules) {
    struct Row {
        const char16_t* character;
        // In these rows the following character matters only for a t: before an h it becomes lth,
        // otherwise it stays wide.
        const char16_t* next;
        // No value means the character has no mouth shape at all, which differs from mbp with
        // weight 0, a real shape with the lips closed. The timeline turns a missing value into a
        // rest key.
        std::optional<VisemeWeight> expected;
    };
    const Row rows[] = {
        {u"a", u"", VisemeWeight{Viseme::open, 1.0}},
        {u"A", u"b", VisemeWeight{Viseme::open, 1.0}},
        {u"e", u"", VisemeWeight{Viseme::wide, 0.6}},
        {u"Y", u"", VisemeWeight{Viseme::wide, 0.6}},
        {u"o", u"", VisemeWeight{Viseme::round, 0.75}},
        {u"q", u"", VisemeWeight{Viseme::round, 0.75}},
        {u"m", u"", VisemeWeight{Viseme::mbp, 0.0}},
        {u"P", u"", VisemeWeight{Viseme::mbp, 0.0}},
        {u"v", u"", VisemeWeight{Viseme::fv, 0.3}},
        {u"l", u"", VisemeWeight{Viseme::lth, 0.45}},
        {u"t", u"h", VisemeWeight{Viseme::lth, 0.45}},
        {u"T", u"H", VisemeWeight{Viseme::lth, 0.45}},
        {u"t", u" ", VisemeWeight{Viseme::wide, 0.3}},
        {u"t", u"", VisemeWeight{Viseme::wide, 0.3}},
        {u"h", u"", VisemeWeight{Viseme::wide, 0.3}},
        {u"7", u"", VisemeWeight{Viseme::wide, 0.3}},
        {u"x1", u"", VisemeWeight{Viseme::wide, 0.3}},  // alignment entries may hold more than one
        {u"", u"", std::nullopt},
        {u" ", u"a", std::nullopt},
        {u"\t", u"", std::nullopt},
        {u".", u"", std::nullopt},
        {u"?", u"", std::nullopt},
        {u"é", u"", std::nullopt},             // a letter outside a to z
        {u"\xD83D", u"\xDE00", std::nullopt},  // the first code unit of an emoji
    };
    for (const Row& row : rows) {
        // A view made from a bare pointer runs up to the terminating zero, so "x1" arrives as two
        // code units and "" as an empty view.
        const QStringView character(row.character), next(row.next);
        EXPECT_EQ(visemeForChar(character, next), row.expected)
            << "\"" << character.toString().toStdString() << "\" before \"" << next.toString().toStdString() << "\"";
    }
}

TEST(LipSyncTimeline, CharsPerSecondScalesTheRateAndClamps) {
    struct Row {
        double rate;
        double cps;
    };
    // The rows fit 30 * rate before clamping: 0.3 gives 9, 0.1 would give 3 and is raised to 6,
    // and 2 would give 60 and is cut to 30. Infinity can be clamped like a number, but NaN has no
    // order and needs the fallback to 0.5.
    const Row rows[] = {
        {0.5, 15},
        {0.3, 9},
        {0.1, 6},
        {2, 30},
        {-1, 6},
        {std::numeric_limits<double>::infinity(), 30},
        {std::numeric_limits<double>::quiet_NaN(), 15},
    };
    for (const Row& row : rows) EXPECT_DOUBLE_EQ(LipSyncTimeline::charsPerSecond(row.rate), row.cps) << row.rate;
}

TEST(LipSyncTimeline, ApproximateGivesOneKeyPerCodeUnitWithPauses) {
    const auto hi = LipSyncTimeline::approximate(u"hi.");
    ASSERT_EQ(hi.keys().size(), 3u);
    const double c = 1.0 / 15;
    // The key's == compares doubles exactly, with no tolerance. That works here because 0, c and 2
    // * c carry no accumulated rounding; the later sums use EXPECT_DOUBLE_EQ instead.
    EXPECT_EQ(hi.keys()[0], (LipKey{0, c, Viseme::wide, 0.3}));
    EXPECT_EQ(hi.keys()[1], (LipKey{c, 2 * c, Viseme::wide, 0.6}));
    EXPECT_EQ(hi.keys()[2].viseme, Viseme::rest);
    EXPECT_EQ(hi.keys()[2].weight, 0);
    EXPECT_DOUBLE_EQ(hi.keys()[2].end - hi.keys()[2].start, c + 0.28);
    EXPECT_DOUBLE_EQ(hi.total(), 3 * c + 0.28);

    // Commas rest 0.14 s longer; spaces are short rests; rate 2 is 30 per second.
    const auto fast = LipSyncTimeline::approximate(u"a, b", 2);
    ASSERT_EQ(fast.keys().size(), 4u);
    // The pause is not scaled by the rate: at 30 characters per second the comma still gets the
    // full 0.14 s on top of its 1/30 s.
    EXPECT_DOUBLE_EQ(fast.keys()[1].end - fast.keys()[1].start, 1.0 / 30 + 0.14);
    EXPECT_DOUBLE_EQ(fast.keys()[2].end - fast.keys()[2].start, 1.0 / 30);
    EXPECT_EQ(fast.keys()[2].viseme, Viseme::rest);
    EXPECT_EQ(fast.keys()[3].viseme, Viseme::mbp);

    // An emoji is two code units: two rest keys, so indices stay those of the text.
    const auto emoji = LipSyncTimeline::approximate(u"a\U0001F600!");
    // One unit for the a, two for the surrogate pair and one for the exclamation mark. The emoji's
    // halves last c each without a pause, so the mark starts at 3 * c.
    ASSERT_EQ(emoji.keys().size(), 4u);
    EXPECT_EQ(emoji.keys()[1].viseme, Viseme::rest);
    EXPECT_EQ(emoji.keys()[2].viseme, Viseme::rest);
    EXPECT_DOUBLE_EQ(emoji.timeOfChar(3), 3 * c);

    // An empty line is a valid timeline, so every query must answer without a key to look at.
    const auto empty = LipSyncTimeline::approximate(u"");
    EXPECT_TRUE(empty.keys().empty());
    EXPECT_EQ(empty.total(), 0);
    EXPECT_EQ(empty.at(0), MouthShape::rest());
    EXPECT_EQ(empty.at(1), MouthShape::rest());
    EXPECT_EQ(empty.timeOfChar(4), 0);
}

TEST(LipSyncTimeline, AtEasesBetweenKeyCentres) {
    const double c = 1.0 / 15;
    const auto hi = LipSyncTimeline::approximate(u"hi.");

    // Before the first centre the mouth rises from 0, 0.06 s before the line.
    const double u0 = 0.06 / (c / 2 + 0.06);
    // The rise spans 0.06 s plus half a key, about 0.0933 s, of which 0.06 s has passed at time 0.
    // So u0 is about 0.643 and the mouth is already about 0.21 open when the line begins.
    EXPECT_EQ(hi.at(0).viseme, Viseme::wide);
    EXPECT_NEAR(hi.at(0).openness, 0.3 * smoothstep(u0), 1e-12);
    // At a centre the key's own weight.
    EXPECT_DOUBLE_EQ(hi.at(c / 2).openness, 0.3);
    EXPECT_DOUBLE_EQ(hi.at(1.5 * c).openness, 0.6);
    // A quarter of the way from the first centre to the second.
    const double t = c / 2 + 0.25 * c;
    // The centres of two equal keys lie c apart, so u is 0.25 and the openness is 0.3 + 0.3 *
    // 0.15625 = 0.346875.
    EXPECT_NEAR(hi.at(t).openness, 0.3 + 0.3 * smoothstep(0.25), 1e-12);
    // The long rest of the full stop closes the mouth; so does the end.
    EXPECT_EQ(hi.at(0.2), MouthShape::rest());
    // 0.2 s lies inside the full stop's key (0.133 to 0.48 s) but before its centre at about 0.307
    // s, so a long rest is closed there already instead of easing towards its centre.
    EXPECT_EQ(hi.at(hi.total()), MouthShape::rest());
    EXPECT_EQ(hi.at(-0.01), MouthShape::rest());
    // NaN fails every ordered comparison, so a plain test for "before the start" or "after the
    // end" would not catch it.
    EXPECT_EQ(hi.at(std::numeric_limits<double>::quiet_NaN()), MouthShape::rest());

    // An open key reaches weight 1 at its centre.
    EXPECT_EQ(LipSyncTimeline::approximate(u"a").at(c / 2), (MouthShape{Viseme::open, 1.0}));

    // A short rest between words is drawn wide, between its neighbours.
    const auto words = LipSyncTimeline::approximate(u"a a", 2);  // keys of 1/30 s
    // The space covers 1/30 to 2/30 s, so its centre is at 0.05 s and the next centre is 1/30 s
    // later. Going 0.3/30 s further makes u 0.3, and the openness rises from 0 towards 1 as far as
    // 0.216.
    const double gapCentre = 1.5 / 30;
    const MouthShape between = words.at(gapCentre + 0.3 / 30);
    EXPECT_EQ(between.viseme, Viseme::wide);
    EXPECT_NEAR(between.openness, smoothstep(0.3), 1e-12);

    // After the last key the mouth closes 0.06 s past its end.
    const auto ah = LipSyncTimeline::approximate(u"a");
    // The time is c / 4 past the only centre, and the closing takes c / 2 + 0.06 s, so u is about
    // 0.179 and the mouth is still about 0.92 open.
    EXPECT_NEAR(ah.at(c * 0.75).openness, 1 - smoothstep((c / 4) / (c / 2 + 0.06)), 1e-12);
}

TEST(LipSyncTimeline, FromAlignmentKeepsTheRecordsTimesAndOrder) {
    const auto timeline = LipSyncTimeline::fromAlignment(Json::parse(R"({
        "characters": ["t", "h", " ", 7, null, "o"],
        "character_start_times_seconds": [0, 0.1, 0.2, 0.4, 0.5, 0.3],
        "character_end_times_seconds": [0.1, 0.2, 0.4, 0.5, 0.6, 0.35]})"));
    ASSERT_TRUE(timeline);
    ASSERT_EQ(timeline->keys().size(), 6u);
    // The t looks ahead to the h and becomes lth, while the h keeps a key of its own.
    EXPECT_EQ(timeline->keys()[0], (LipKey{0, 0.1, Viseme::lth, 0.45}));
    EXPECT_EQ(timeline->keys()[1], (LipKey{0.1, 0.2, Viseme::wide, 0.3}));
    EXPECT_EQ(timeline->keys()[2], (LipKey{0.2, 0.4, Viseme::rest, 0}));
    EXPECT_EQ(timeline->keys()[3], (LipKey{0.4, 0.5, Viseme::wide, 0.3}));     // 7 read as "7"
    EXPECT_EQ(timeline->keys()[4], (LipKey{0.5, 0.6, Viseme::wide, 0.3}));     // null read as "null"
    EXPECT_EQ(timeline->keys()[5], (LipKey{0.3, 0.35, Viseme::round, 0.75}));  // not sorted
    // The total comes from the fifth key; the last one in the list ends at 0.35.
    EXPECT_DOUBLE_EQ(timeline->total(), 0.6);
    // A rest of 0.2 s closes the mouth.
    EXPECT_EQ(timeline->at(0.3), MouthShape::rest());
    // The out-of-order key still answers a shape inside the line.
    EXPECT_GE(timeline->at(0.55).openness, 0);

    const auto empty = LipSyncTimeline::fromAlignment(
        Json::parse(R"({"characters": [], "character_start_times_seconds": [], "character_end_times_seconds": []})"));
    // Three empty arrays are well formed, so the result is an empty timeline and not none.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->total(), 0);
}

TEST(LipSyncTimeline, MalformedAlignmentsGiveNone) {
    // The records fail in turn by not being an object, by lacking a list, by holding something
    // other than a list, by lists of unequal length, and by times that are not numbers. Text such
    // as "0.1", null and true are not converted.
    const char* records[] = {
        R"(null)",
        R"([["a"], [0], [1]])",
        R"("characters")",
        R"({"character_start_times_seconds": [0], "character_end_times_seconds": [1]})",
        R"({"characters": "a", "character_start_times_seconds": [0], "character_end_times_seconds": [1]})",
        R"({"characters": ["a"], "character_start_times_seconds": 0, "character_end_times_seconds": [1]})",
        R"({"characters": ["a"], "character_start_times_seconds": [0], "character_end_times_seconds": {"0": 1}})",
        R"({"characters": ["a", "b"], "character_start_times_seconds": [0, 1], "character_end_times_seconds": [1]})",
        R"({"characters": ["a"], "character_start_times_seconds": [0, 1], "character_end_times_seconds": [1]})",
        R"({"characters": ["a", "b"], "character_start_times_seconds": [0, "0.1"], "character_end_times_seconds": [1, 2]})",
        R"({"characters": ["a"], "character_start_times_seconds": [0], "character_end_times_seconds": [null]})",
        R"({"characters": ["a"], "character_start_times_seconds": [true], "character_end_times_seconds": [1]})",
    };
    for (const char* record : records) {
        EXPECT_FALSE(LipSyncTimeline::fromAlignment(Json::parse(record))) << record;
    }
    // A time no double holds would leave the line without an end.
    Json endless = Json::parse(
        R"({"characters": ["a"], "character_start_times_seconds": [0], "character_end_times_seconds": [1]})");
    // JSON has no literal for infinity, so the value is put into the parsed record.
    endless["character_end_times_seconds"][0] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(LipSyncTimeline::fromAlignment(endless));
}

TEST(LipSyncTimeline, TimeOfCharClampsTheIndex) {
    const auto timeline = LipSyncTimeline::approximate(u"abc");
    EXPECT_DOUBLE_EQ(timeline.timeOfChar(-3), 0);
    EXPECT_DOUBLE_EQ(timeline.timeOfChar(1), 1.0 / 15);
    // An index past the end gives the start of the last key, 2/15 s, not the end of the line at
    // 3/15 s.
    EXPECT_DOUBLE_EQ(timeline.timeOfChar(99), 2.0 / 15);
}

TEST(MouthShape, TextForm) {
    // The openness is printed with two decimals and the viseme without its type name.
    EXPECT_EQ((MouthShape{Viseme::wide, 0.5}.toString()), u"MouthShape(wide, 0.50)");
    EXPECT_EQ(MouthShape::rest().toString(), u"MouthShape(rest, 0.00)");
    EXPECT_EQ(toString(Viseme::lth), u"Viseme.lth");
}

}  // namespace
}  // namespace zivo::buddy
