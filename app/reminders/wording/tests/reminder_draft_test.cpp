/*
 * Checks how a reminder draft is made from a parsed sentence or a stored reminder, which due time
 * it yields, and what the confirm step and the saved messages say about it. Sentences run through
 * parseReminder and ReminderDraft::fromParsed, then on to dueFor, draftSummary or canSaveDraft.
 * Each test passes its own `now`, often kNow, so the results don't depend on the day they run.
 * Tests about clock changes also name their zone, and the same zone has to reach every step of the
 * chain.
 */
#include "app/reminders/wording/reminder_draft.h"
#include "app/reminders/parser/reminder_parser.h"
#include "app/reminders/wording/draft_wording.h"
#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

// Friday 9 January 2026, four in the afternoon.
constexpr const char* kNow = "2026-01-09T16:00:00.000";

// Gives an absent due time a readable form, so a failed comparison prints "none" beside the
// expected time.
QString dueText(const std::optional<LocalDateTime>& due) {
    return due ? due->toString() : QStringLiteral("none");
}

// Both fields are wall times. The test reads them in UTC, where no clock change can disturb the
// arithmetic.
struct DefaultDueCase {
    const char* now;
    const char* due;
};

class DefaultDueCases : public ::testing::TestWithParam<DefaultDueCase> {};

TEST_P(DefaultDueCases, AnHourAheadWithMinutesRoundedUp) {
    EXPECT_EQ(defaultDue(wall(GetParam().now), LocalZone::utc()).toString(), QString::fromUtf8(GetParam().due));
}

// 14:02:30 loses its seconds, gains an hour and goes up to the next multiple of five minutes:
// 15:05. 14:56 shows the rounding carrying into the hour (15:56 becomes 16:00), 22:57 carries into
// the next day, and 23:58 crosses into the next year. A result already on a multiple of five
// stays: 14:55 gives 15:55.
INSTANTIATE_TEST_SUITE_P(Rounding, DefaultDueCases,
                         ::testing::Values(DefaultDueCase{"2026-01-09T14:00:00.000", "2026-01-09T15:00:00.000"},
                                           DefaultDueCase{"2026-01-09T14:02:30.000", "2026-01-09T15:05:00.000"},
                                           DefaultDueCase{"2026-01-09T14:56:00.000", "2026-01-09T16:00:00.000"},
                                           // Seconds go before the minutes are rounded.
                                           DefaultDueCase{"2026-01-09T14:55:30.500", "2026-01-09T15:55:00.000"},
                                           DefaultDueCase{"2026-01-09T22:57:00.000", "2026-01-10T00:00:00.000"},
                                           DefaultDueCase{"2026-12-31T23:58:00.000", "2027-01-01T01:00:00.000"}));

// Adding the hour to the wall reading instead would give 01:30, a time London's clocks skip that
// night.
TEST(DefaultDue, IsAnExactHourAcrossTheSpringChange) {
    // 00:30 GMT plus one hour is 01:30 GMT, which the clocks show as 02:30.
    EXPECT_EQ(defaultDue(wall("2026-03-29T00:30:00.000"), london()).toString(),
              QStringLiteral("2026-03-29T02:30:00.000"));
}

// One draft and the moment it should fire, seen from kNow. `repeat` is the rule as the draft holds
// it, before a day is filled in from the date.
struct DueCase {
    const char* name;
    DraftKind kind;
    const char* time;  // HH:MM
    const char* date;  // the draft's day
    Repeat repeat;
    const char* due;  // nullptr: none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DueCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const DueCase& c, std::ostream* os) {
    *os << c.name;
}

class DueForCases : public ::testing::TestWithParam<DueCase> {};

// The draft is filled field by field, without the parser, so a failure points at dueFor itself.
TEST_P(DueForCases, FiresAtTheExpectedMoment) {
    const DueCase& c = GetParam();
    ReminderDraft draft;
    draft.title = QStringLiteral("Task");
    draft.kind = c.kind;
    draft.time = ClockTime::parse(QString::fromUtf8(c.time), ClockTime{});
    draft.date = wall(c.date);
    draft.repeat = c.repeat;
    // Both sides are turned into text, so a case that expects no due time is compared with "none"
    // rather than dereferenced.
    EXPECT_EQ(dueText(draft.dueFor(wall(kNow), LocalZone::utc())),
              c.due ? QString::fromUtf8(c.due) : QStringLiteral("none"));
}

// kNow is Friday 16:00. A date draft starts from its own day: 09:00 on the 9th has passed, so a
// one-off gives nothing, while weekly from 2 January skips the 9th as well and lands on the 16th.
// A time draft ignores its day: 18:30 with 2 January fires today, and 08:00 with 20 January fires
// tomorrow. Weekdays at 08:00 go over the weekend to Monday the 12th. Custom day 3 is Wednesday,
// the 14th.
INSTANTIATE_TEST_SUITE_P(
    EveryPath, DueForCases,
    ::testing::Values(DueCase{"date once ahead", DraftKind::date, "09:00", "2026-01-12T00:00:00.000", Repeat::none(),
                              "2026-01-12T09:00:00.000"},
                      DueCase{"date once passed", DraftKind::date, "09:00", "2026-01-09T00:00:00.000", Repeat::none(),
                              nullptr},
                      DueCase{"date weekly ahead", DraftKind::date, "19:00", "2026-01-13T00:00:00.000",
                              Repeat::weekly(), "2026-01-13T19:00:00.000"},
                      DueCase{"date weekly passed", DraftKind::date, "09:00", "2026-01-02T00:00:00.000",
                              Repeat::weekly(), "2026-01-16T09:00:00.000"},
                      DueCase{"date monthly passed", DraftKind::date, "09:00", "2025-12-31T00:00:00.000",
                              Repeat::monthly(), "2026-01-31T09:00:00.000"},
                      DueCase{"time once later today", DraftKind::time, "18:30", "2026-01-02T00:00:00.000",
                              Repeat::none(), "2026-01-09T18:30:00.000"},
                      DueCase{"time once passed today", DraftKind::time, "08:00", "2026-01-20T00:00:00.000",
                              Repeat::none(), "2026-01-10T08:00:00.000"},
                      DueCase{"time daily passed today", DraftKind::time, "08:00", "2026-01-09T00:00:00.000",
                              Repeat::daily(), "2026-01-10T08:00:00.000"},
                      DueCase{"time daily later today", DraftKind::time, "17:00", "2026-01-09T00:00:00.000",
                              Repeat::daily(), "2026-01-09T17:00:00.000"},
                      DueCase{"time weekdays over the weekend", DraftKind::time, "08:00", "2026-01-09T00:00:00.000",
                              Repeat::weekdays(), "2026-01-12T08:00:00.000"},
                      DueCase{"time custom days", DraftKind::time, "08:00", "2026-01-09T00:00:00.000",
                              Repeat::customDays({3}), "2026-01-14T08:00:00.000"}));

// The rule a draft holds, the kind it is switched to, and the kind of rule that should be left.
struct KindCase {
    Repeat before;
    DraftKind to;
    RepeatKind after;
};

class SetKindCases : public ::testing::TestWithParam<KindCase> {};

TEST_P(SetKindCases, DropsOnlyRulesTheKindDoesNotOffer) {
    ReminderDraft draft;
    // Starts from the opposite kind, so setKind makes a real change in every case and not a switch
    // to the kind already set.
    draft.kind = GetParam().to == DraftKind::time ? DraftKind::date : DraftKind::time;
    draft.repeat = GetParam().before;
    draft.setKind(GetParam().to);
    EXPECT_EQ(draft.kind, GetParam().to);
    EXPECT_EQ(draft.repeat.kind(), GetParam().after);
}

// Weekly, monthly and yearly rules belong to date drafts; daily, weekdays and custom days belong
// to time drafts. A rule the new kind offers survives the switch, one it doesn't offer becomes
// none, and none stays none.
INSTANTIATE_TEST_SUITE_P(Rules, SetKindCases,
                         ::testing::Values(KindCase{Repeat::weekly(), DraftKind::time, RepeatKind::none},
                                           KindCase{Repeat::monthly(), DraftKind::time, RepeatKind::none},
                                           KindCase{Repeat::yearly(), DraftKind::time, RepeatKind::none},
                                           KindCase{Repeat::daily(), DraftKind::time, RepeatKind::daily},
                                           KindCase{Repeat::daily(), DraftKind::date, RepeatKind::none},
                                           KindCase{Repeat::weekdays(), DraftKind::date, RepeatKind::none},
                                           KindCase{Repeat::customDays({1, 3}), DraftKind::date, RepeatKind::none},
                                           KindCase{Repeat::weekly(), DraftKind::date, RepeatKind::weekly},
                                           KindCase{Repeat::none(), DraftKind::date, RepeatKind::none},
                                           KindCase{Repeat::none(), DraftKind::time, RepeatKind::none}));

// Monthly and yearly rules are picked without a day, and effectiveRepeat takes it from the draft's
// date, here the 31st. Weekly and custom-day rules must come back unchanged.
TEST(EffectiveRepeat, MonthlyAndYearlyTakeTheDayOfTheDate) {
    ReminderDraft draft;
    draft.date = wall("2026-01-31T00:00:00.000");
    draft.repeat = Repeat::monthly();
    EXPECT_EQ(draft.effectiveRepeat(), Repeat::monthly(31));
    draft.repeat = Repeat::yearly();
    EXPECT_EQ(draft.effectiveRepeat(), Repeat::yearly(31));
    draft.repeat = Repeat::weekly();
    EXPECT_EQ(draft.effectiveRepeat(), Repeat::weekly());
    draft.repeat = Repeat::customDays({2, 5});
    EXPECT_EQ(draft.effectiveRepeat(), Repeat::customDays({2, 5}));
}

// The four example chips and a sentence without a time, as the confirm step shows them.
struct SentenceCase {
    // The chips come from the parsed sentence and the summary from the draft built on it, so one
    // case covers both steps.
    const char* text;
    const char* now;
    DraftKind kind;
    const char* chips;  // joined by " | "
    const char* summary;
};

// Prints `now` as well, because the same sentence appears with different times and the text alone
// would not tell the cases apart.
void PrintTo(const SentenceCase& c, std::ostream* os) {
    *os << c.text << " @ " << c.now;
}

class SentenceCases : public ::testing::TestWithParam<SentenceCase> {};

// Parsing, drafting and the summary all get the same `now`. With different ones, a time could
// count as ahead in one step and as passed in the next.
TEST_P(SentenceCases, ShowWhatWasUnderstood) {
    const SentenceCase& c = GetParam();
    const LocalDateTime now = wall(c.now);
    const ParsedReminder parsed = parseReminder(QString::fromUtf8(c.text), now);
    const ReminderDraft draft = ReminderDraft::fromParsed(parsed, now);
    EXPECT_EQ(draft.kind, c.kind);
    // A sentence without assumptions gives an empty list, which joins to the empty text its case
    // expects.
    EXPECT_EQ(assumptionChipTexts(parsed).join(QStringLiteral(" | ")), QString::fromUtf8(c.chips));
    EXPECT_EQ(draftSummary(draft, now, ClockMode::twelveHour).text, QString::fromUtf8(c.summary));
}

// At 16:00 on Friday, "on Friday" with the assumed 9am has passed, so the draft moves to the 16th,
// which is seven days ahead and therefore written as a date. Tuesday is four days ahead and keeps
// its name. "Buy milk" has no time and gets the default due: 14:02:30 gives 3:05 PM, and 23:30
// gives 12:30 AM tomorrow. A rule that can't be repeated leaves a one-off reminder and a chip that
// says so.
INSTANTIATE_TEST_SUITE_P(
    Examples, SentenceCases,
    ::testing::Values(SentenceCase{"Call the care home at 3pm", kNow, DraftKind::time,
                                   "That's passed today, so tomorrow", "I'll remind you tomorrow at 3:00 PM."},
                      SentenceCase{"Call the care home at 3pm", "2026-01-09T10:00:00.000", DraftKind::time, "",
                                   "I'll remind you today at 3:00 PM."},
                      SentenceCase{"Pay the invoice on Friday", kNow, DraftKind::date, "No time said, so I picked 9am",
                                   "I'll remind you Fri 16 Jan at 9:00 AM."},
                      SentenceCase{"Take my pills every day at 8am", kNow, DraftKind::time, "Every day",
                                   "I'll remind you tomorrow at 8:00 AM, every day."},
                      SentenceCase{"Bins out every Tuesday at 7pm", kNow, DraftKind::date, "Every week",
                                   "I'll remind you Tuesday at 7:00 PM, every week."},
                      SentenceCase{"Buy milk", "2026-01-09T14:02:30.000", DraftKind::time, "When? Pick a time below",
                                   "I'll remind you today at 3:05 PM."},
                      SentenceCase{"Buy milk", "2026-01-09T23:30:00.000", DraftKind::time, "When? Pick a time below",
                                   "I'll remind you tomorrow at 12:30 AM."},
                      SentenceCase{
                          "Water the plants every other day at 8am", kNow, DraftKind::time,
                          "I can't repeat \"every other day\", so just once | That's passed today, so tomorrow",
                          "I'll remind you tomorrow at 8:00 AM."}));

// "in 30 minutes" said at the first 01:30 of the autumn night is the second
// 01:00: the draft keeps it ahead, so it can be saved, as can an earlier time
// of that hour typed in the editor.
TEST(FromParsed, ARepeatedHourKeepsTheShowingStillAhead) {
    // London goes back from 02:00 to 01:00 that night, so 01:30 comes twice. Half an hour after
    // the first 01:30 the clocks read 01:00 again, and the +00:00 in the expected text marks that
    // second showing.
    const LocalZone zone = london();
    const LocalDateTime now = wall("2026-10-25T01:30:00.000");
    const ParsedReminder parsed = parseReminder(QStringLiteral("remind me in 30 minutes to stretch"), now, zone);
    ReminderDraft draft = ReminderDraft::fromParsed(parsed, now, zone);
    // A fatal check, because the next line dereferences the result.
    ASSERT_TRUE(draft.dueFor(now, zone).has_value());
    EXPECT_EQ(draft.dueFor(now, zone)->toString(), QStringLiteral("2026-10-25T01:00:00.000+00:00"));

    draft.setKind(DraftKind::time);
    // The first 01:20 is ten minutes gone, but the second is still 50 minutes ahead, so the draft
    // must pick that one.
    draft.time = ClockTime(1, 20);
    EXPECT_EQ(draft.dueFor(now, zone)->toString(), QStringLiteral("2026-10-25T01:20:00.000+00:00"));
}

TEST(FromParsed, FallsBackOnTheWholeSentenceForAnEmptyTitle) {
    const LocalDateTime now = wall(kNow);
    // The sentence has spaces around it and the title is empty. The last argument is the alarm
    // flag, which the draft has to take over.
    const ParsedReminder parsed(QStringLiteral("  at 5pm  "), QString{}, wall("2026-01-09T17:00:00.000"),
                                Repeat::none(), 0.5, {}, {}, false, true);
    const ReminderDraft draft = ReminderDraft::fromParsed(parsed, now);
    // The fallback is trimmed, so the spaces around the sentence don't end up in the title.
    EXPECT_EQ(draft.title, QStringLiteral("at 5pm"));
    EXPECT_TRUE(draft.isAlarm);
    // The single due time is split in two: the clock time goes to `time`, and `date` keeps the day
    // at midnight.
    EXPECT_EQ(draft.time, ClockTime(17, 0));
    EXPECT_EQ(draft.date, wall("2026-01-09T00:00:00.000"));
}

// The reminder was due yesterday at 09:00 and has no rule, so no later occurrence can stand in for
// it. A due that isn't today makes a date draft, which keeps its day; a time draft would have
// moved on to the next 09:00.
TEST(FromReminder, ADueThatPassedYesterdayCannotBeSaved) {
    const LocalDateTime now = wall(kNow);
    const Reminder reminder = Reminder::create(QStringLiteral("Water the plants"), wall("2026-01-08T09:00:00.000"),
                                               wall("2026-01-01T09:00:00.000"));
    const ReminderDraft draft = ReminderDraft::fromReminder(reminder, now);
    EXPECT_EQ(draft.kind, DraftKind::date);
    const DraftSummary summary = draftSummary(draft, now, ClockMode::twelveHour);
    EXPECT_TRUE(summary.passed);
    EXPECT_EQ(summary.text, QStringLiteral("That time has already passed. Pick a later one!"));
    // The title is filled in and no save is running, so the refusal can only come from the passed
    // due time.
    EXPECT_FALSE(canSaveDraft(draft, draft.title, false, now));
}

// Both reminders are due today at 18:00 and differ only in their rule. The monthly one has to stay
// a date draft, because switching to the time kind drops monthly rules.
TEST(FromReminder, TodayWithoutARuleIsATimeDraft) {
    const LocalDateTime now = wall(kNow);
    const Reminder today =
        Reminder::create(QStringLiteral("Stretch"), wall("2026-01-09T18:00:00.000"), now, Repeat::none());
    EXPECT_EQ(ReminderDraft::fromReminder(today, now).kind, DraftKind::time);
    const Reminder monthly =
        Reminder::create(QStringLiteral("Rent"), wall("2026-01-09T18:00:00.000"), now, Repeat::monthly(9));
    EXPECT_EQ(ReminderDraft::fromReminder(monthly, now).kind, DraftKind::date);
}

// The first check passes with 18:00 still two hours ahead; each of the others changes one input.
// The draft's own title stays empty throughout, so it is the text passed in that counts, and tabs
// or spaces alone are not a task.
TEST(CanSaveDraft, NeedsATaskADueTimeAndNoSaveRunning) {
    const LocalDateTime now = wall(kNow);
    ReminderDraft draft;
    draft.kind = DraftKind::time;
    draft.time = ClockTime(18, 0);
    draft.date = wall("2026-01-09T00:00:00.000");
    EXPECT_TRUE(canSaveDraft(draft, QStringLiteral("Stretch"), false, now));
    EXPECT_FALSE(canSaveDraft(draft, QStringLiteral(" \t "), false, now));
    EXPECT_FALSE(canSaveDraft(draft, QStringLiteral("Stretch"), true, now));
}

TEST(HighlightedInput, SkipsOverlapsAndLabelsTheHighlights) {
    const QString text = QStringLiteral("Take my pills every day at 8am");
    // Part offsets are zero-based with an exclusive end: "every day" covers 14 to 23 and "at 8am"
    // 24 to 30. The filler begins at 20, inside the repeat part, so it overlaps and has to be
    // dropped.
    const ParsedReminder parsed(text, QStringLiteral("Take my pills"), std::nullopt, Repeat::daily(), 1,
                                {ParsedPart{ParsedPartKind::repeat, 14, 23, QStringLiteral("every day")},
                                 ParsedPart{ParsedPartKind::filler, 20, 26, QStringLiteral("day at")},
                                 ParsedPart{ParsedPartKind::time, 24, 30, QStringLiteral("at 8am")}},
                                {}, false, false);
    const QList<HighlightSpan> spans = highlightSpans(parsed);
    // Four spans: the text before the first highlight, the repeat, the single space between the
    // highlights, and the time. The check is fatal because the lines below index the list.
    ASSERT_EQ(spans.size(), 4);
    EXPECT_EQ(spans[0].text, QStringLiteral("Take my pills "));
    // Plain text between highlights is a span without a kind, so the spans joined in order give
    // the whole sentence again.
    EXPECT_FALSE(spans[0].kind);
    EXPECT_EQ(spans[1].kind, ParsedPartKind::repeat);
    EXPECT_EQ(spans[2].text, QStringLiteral(" "));
    EXPECT_EQ(spans[3].kind, ParsedPartKind::time);
    // The label names the two highlighted parts and leaves out the dropped filler.
    EXPECT_EQ(highlightedInputLabel(parsed),
              QStringLiteral("You said: Take my pills every day at 8am. I understood repeat: every day, "
                             "time: at 8am."));

    // With no parts at all, the label ends in a different sentence instead of an empty list.
    const ParsedReminder bare(QStringLiteral("Buy milk"), QStringLiteral("Buy milk"), std::nullopt, Repeat::none(), 0,
                              {}, {}, false, false);
    EXPECT_EQ(highlightedInputLabel(bare), QStringLiteral("You said: Buy milk. I understood only the task."));
}

TEST(AssumptionChips, TimeChipsNeedATime) {
    // Four assumptions but no due time: the two about the time of day have nothing to refer to and
    // give no chip, while the two about the date still do.
    const ParsedReminder parsed(QStringLiteral("x"), QStringLiteral("x"), std::nullopt, Repeat::none(), 0, {},
                                {ParseAssumption::assumedPm, ParseAssumption::defaultTime, ParseAssumption::dateInPast,
                                 ParseAssumption::rolledToNextYear},
                                false, false);
    EXPECT_EQ(assumptionChipTexts(parsed),
              QStringList({QStringLiteral("That date is in the past"), QStringLiteral("That's passed, so next year")}));
}

// The day word is lowered inside a sentence and keeps its capital where it
// starts one; a date's names keep theirs.
TEST(SavedMessages, TheDayWordInSentenceCase) {
    // From Friday the 9th, the 10th is "tomorrow" in mid-sentence. The 19th is ten days off and is
    // written as a date, which keeps its capitals. The updated message starts a sentence with the
    // day, so "Today" keeps its capital too.
    const LocalDateTime now = wall(kNow);
    EXPECT_EQ(savedMessage(wall("2026-01-10T09:00:00.000"), now, ClockMode::twelveHour),
              QStringLiteral("Saved! I'll remind you tomorrow at 9:00 AM."));
    EXPECT_EQ(savedMessage(wall("2026-01-09T21:15:00.000"), now, ClockMode::twelveHour),
              QStringLiteral("Saved! I'll remind you today at 9:15 PM."));
    EXPECT_EQ(savedMessage(wall("2026-01-19T08:00:00.000"), now, ClockMode::twelveHour),
              QStringLiteral("Saved! I'll remind you Mon 19 Jan at 8:00 AM."));
    EXPECT_EQ(updatedMessage(wall("2026-01-09T21:15:00.000"), now, ClockMode::twentyFourHour),
              QStringLiteral("Updated! Today at 21:15."));
}

// New York skips 02:00-03:00 on 8 March 2026: the draft, the saved message and
// the updated one say when a daily 2:30 comes that night, then 2:30 again.
TEST(SavedMessages, SayTheTimeASkippedHourComes) {
    // The zone goes to the parser, the draft and each message. A step left on the default zone
    // would follow the machine running the test.
    const LocalZone newYork{QTimeZone("America/New_York")};
    const LocalDateTime now = wall("2026-03-07T20:00");
    const ReminderDraft draft = ReminderDraft::fromParsed(
        parseReminder(u"remind me every day at 2:30am to check"_qs, now, newYork), now, newYork);
    // The summary says 3:30, the time it comes, while dueFor below still returns 02:30 as written.
    // The shift is made for display only, so later days are not moved by it.
    EXPECT_EQ(draftSummary(draft, now, ClockMode::twelveHour, newYork).text,
              QStringLiteral("I'll remind you tomorrow at 3:30 AM, every day."));
    EXPECT_EQ(draft.dueFor(now, newYork), wall("2026-03-08T02:30"));
    EXPECT_EQ(savedMessage(wall("2026-03-08T02:30"), now, ClockMode::twelveHour, newYork),
              QStringLiteral("Saved! I'll remind you tomorrow at 3:30 AM."));
    // One night later 02:30 exists again and is shown unchanged, here on the 24-hour clock.
    EXPECT_EQ(updatedMessage(wall("2026-03-09T02:30"), wall("2026-03-08T20:00"), ClockMode::twentyFourHour, newYork),
              QStringLiteral("Updated! Tomorrow at 02:30."));
}

}  // namespace
}  // namespace zivo::reminders
