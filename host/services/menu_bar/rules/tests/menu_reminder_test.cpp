/*
 * Checks which reminders are listed, how titles are shortened and how a row reads. All cases share
 * one fixed moment, late on a London summer evening, so results don't depend on the machine's
 * clock. Rows are compared by id or by full text, with locale and zone always passed in.
 */
#include "host/services/menu_bar/rules/menu_reminder.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace zivo::host;

namespace {

// Must stay above the date below, which is built from it: objects at this level are initialised in
// the order they are declared.
const QTimeZone london("Europe/London");
// 23:30 in London on a summer evening: 22:30 UTC, so London's and UTC's
// days part an hour before midnight.
const QDateTime now(QDate(2025, 7, 10), QTime(23, 30), london);

// The id doubles as the title, since the tests using this helper look only at ids.
menu_reminders::MenuReminder dueAt(const char* id, QDateTime due) {
    return {QString::fromLatin1(id), QString::fromLatin1(id), std::move(due)};
}

QStringList ids(const std::vector<menu_reminders::MenuReminder>& records) {
    QStringList out;
    for (const auto& r : records) {
        out << r.id;
    }
    return out;
}

}  // namespace

// The list is deliberately out of order and mixes each rule: the reminder 30 seconds late is
// inside the one-minute grace and stays, the one two minutes late goes. Both ties are due in 600
// seconds and must keep list order, as must the two undated ones.
TEST(MenuReminder, UpcomingKeepsTheLastMinuteSortsStablyAndCuts) {
    const std::vector<menu_reminders::MenuReminder> records{
        {"undated-1", "a", std::nullopt},      dueAt("in-an-hour", now.addSecs(3600)),
        dueAt("30s-ago", now.addSecs(-30)),    dueAt("2min-ago", now.addSecs(-120)),
        dueAt("tie-first", now.addSecs(600)),  {"undated-2", "b", std::nullopt},
        dueAt("tie-second", now.addSecs(600)),
    };
    const auto clock = [] { return now; };
    EXPECT_EQ(ids(menu_reminders::upcoming(records, 10, clock)),
              (QStringList{"30s-ago", "tie-first", "tie-second", "in-an-hour", "undated-1", "undated-2"}));
    // The cut comes after the sort, so a limit of 3 keeps the earliest three and not the first
    // three in the list.
    EXPECT_EQ(ids(menu_reminders::upcoming(records, 3, clock)), (QStringList{"30s-ago", "tie-first", "tie-second"}));
    EXPECT_TRUE(menu_reminders::upcoming({dueAt("old", now.addDays(-1))}, 3, clock).empty());
    EXPECT_TRUE(menu_reminders::upcoming({}, 3, clock).empty());
}

TEST(MenuReminder, ShortenedCountsUserPerceivedCharacters) {
    const QString forty = QString(40, QLatin1Char('a'));
    // Forty is the limit itself, so the title stays whole; one more character leaves 39 and the
    // ellipsis, again 40 in all.
    EXPECT_EQ(menu_reminders::shortened(forty), forty);
    EXPECT_EQ(menu_reminders::shortened(forty + "b"), QString(39, QLatin1Char('a')) + QStringLiteral("…"));

    // Emoji outside the basic plane take two code units each; a flag is two
    // code points; an e with a combining accent is two as well.
    for (const QString& unit : {QStringLiteral("😀"), QStringLiteral("🇬🇧"), QStringLiteral("e\u0301")}) {
        SCOPED_TRACE(unit.toStdString());
        // Forty flags are 160 code units and still pass uncut, so counting units or code points
        // instead of graphemes would fail here.
        EXPECT_EQ(menu_reminders::shortened(unit.repeated(40)), unit.repeated(40));
        // For flags the cut falls after 39 × 4 = 156 code units, on a boundary between two flags.
        EXPECT_EQ(menu_reminders::shortened(unit.repeated(41)), unit.repeated(39) + QStringLiteral("…"));
    }
}

TEST(MenuReminder, MenuTitleUnderAFixedLocaleAndZone) {
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Builds a London time a number of days from the fixed date, so each case reads as day offset,
    // hour and minute.
    const auto at = [](int days, int hour, int minute) {
        return QDateTime(now.date().addDays(days), QTime(hour, minute), london);
    };
    const struct {
        const char* name;
        std::optional<QDateTime> due;
        QLocale locale;
        const char* title;
    } cases[] = {
        {"later today", at(0, 23, 45), gb, "23:45  Tea"},
        {"later today, 12-hour clock", at(0, 23, 45), us, "11:45 PM  Tea"},
        {"tomorrow", at(1, 8, 5), gb, "Tomorrow, 08:05  Tea"},
        {"yesterday", at(-1, 18, 0), gb, "Yesterday, 18:00  Tea"},
        {"next week", at(7, 9, 30), gb, "17/07/2025, 09:30  Tea"},
        {"next week, US date", at(7, 9, 30), us, "7/17/25, 9:30 AM  Tea"},
        // 00:15 tomorrow in London is still today in UTC: the zone decides.
        {"just past midnight", at(1, 0, 15), gb, "Tomorrow, 00:15  Tea"},
        {"no due time", std::nullopt, gb, "Tea"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The due time is handed over in UTC so that the conversion to the zone is really
        // exercised: 00:15 on the 11th in London goes in as 23:15 on the 10th.
        const menu_reminders::MenuReminder reminder{"r", "Tea", c.due ? std::optional(c.due->toUTC()) : std::nullopt};
        EXPECT_EQ(menu_reminders::menuTitle(reminder, now, c.locale, london), QString::fromUtf8(c.title));
    }
    // Only the title counts towards the limit: 45 letters become 39 and the ellipsis, and the time
    // in front takes nothing from them.
    const menu_reminders::MenuReminder longOne{"r", QString(45, QLatin1Char('x')), at(0, 23, 45)};
    EXPECT_EQ(menu_reminders::menuTitle(longOne, now, gb, london),
              QStringLiteral("23:45  ") + QString(39, QLatin1Char('x')) + "…");
}

// The menu writes times as the app's screens do, seconds never shown: the C
// locale, as a session without a language reads, on the 12-hour clock.
TEST(MenuReminder, TheTimesFollowTheAppsClock) {
    // Seconds on the due time, so a format with seconds would show them.
    const QDateTime tomorrow(now.date().addDays(1), QTime(18, 0, 5), london);
    // A week ahead is past "Tomorrow", so the locale's short date is written out; the morning hour
    // also shows the leading zero, "09:30" against "9:30 AM".
    const QDateTime nextWeek(now.date().addDays(7), QTime(9, 30, 5), london);
    const struct {
        QLocale locale;
        const char* tomorrow;
        const char* nextWeek;
    } cases[] = {
        {QLocale::c(), "Tomorrow, 6:00 PM  Tea", "17 Jul 2025, 9:30 AM  Tea"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "Tomorrow, 6:00 PM  Tea", "7/17/25, 9:30 AM  Tea"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "Tomorrow, 18:00  Tea", "17/07/2025, 09:30  Tea"},
        {QLocale(QLocale::German, QLocale::Germany), "Tomorrow, 18:00  Tea", "17.07.25, 09:30  Tea"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Converting to UTC keeps the five seconds, so their absence from the text comes from the
        // format alone.
        EXPECT_EQ(menu_reminders::menuTitle({"r", "Tea", tomorrow.toUTC()}, now, c.locale, london),
                  QString::fromUtf8(c.tomorrow));
        EXPECT_EQ(menu_reminders::menuTitle({"r", "Tea", nextWeek.toUTC()}, now, c.locale, london),
                  QString::fromUtf8(c.nextWeek));
    }
}
