/*
 * Picks which reminders the status-bar menu lists and words each row. Filter and sort both read a
 * missing due time as one far-future date, so undated reminders pass the filter and land last. The
 * row text joins the shortened title to a time converted to the caller's zone.
 */
#include "host/services/menu_bar/rules/menu_reminder.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace zivo::host::menu_reminders {

namespace {

constexpr qint64 graceMs = 60 * 1000;

// Later than any due time a reminder can have.
const QDateTime& distantFuture() {
    static const QDateTime future(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
    return future;
}

// The result refers into the reminder or to the static date, so it must not outlive the reminder.
const QDateTime& effectiveDue(const MenuReminder& reminder) {
    return reminder.due ? *reminder.due : distantFuture();
}

// The clock the app's screens use: 12-hour for the C locale and wherever the
// locale's short time has an AM/PM marker, else 24-hour.
bool twelveHourClock(const QLocale& locale) {
    if (locale.language() == QLocale::C) return true;
    return locale.timeFormat(QLocale::ShortFormat).contains(u'a', Qt::CaseInsensitive);
}

// A time as the app writes it: "9:05 PM" or "21:05".
QString shortTime(const QTime& time, const QLocale& locale) {
    // The locale only picks the clock; the C locale writes the digits and AM/PM, so they are the
    // same in every language.
    return QLocale::c().toString(time, twelveHourClock(locale) ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm"));
}

}  // namespace

std::vector<MenuReminder> upcoming(const std::vector<MenuReminder>& records, std::size_t count,
                                   const std::function<QDateTime()>& now) {
    std::vector<MenuReminder> kept;
    for (const MenuReminder& record : records) {
        // The comparison is strict: a reminder due exactly 60 seconds ago is already dropped.
        if (effectiveDue(record) > now().addMSecs(-graceMs)) {
            kept.push_back(record);
        }
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const MenuReminder& a, const MenuReminder& b) { return effectiveDue(a) < effectiveDue(b); });
    if (kept.size() > count) {
        kept.resize(count);
    }
    return kept;
}

QString shortened(const QString& title) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, title);
    int characters = 0;
    qsizetype cut = 0;
    while (graphemes.toNextBoundary() != -1) {
        ++characters;
        // Notes where the 39th character ends, in code units as left() counts them. Only a 41st
        // character triggers the cut, so a title of exactly 40 comes back whole.
        if (characters == titleLimit - 1) {
            cut = graphemes.position();
        }
        if (characters > titleLimit) {
            return title.left(cut) + QChar(0x2026);
        }
    }
    return title;
}

QString menuTitle(const MenuReminder& reminder, const QDateTime& now, const QLocale& locale, const QTimeZone& zone) {
    const QString shown = shortened(reminder.title);
    if (!reminder.due) {
        return shown;
    }
    // Both days are taken in the zone: 23:15 UTC on 10 July is 00:15 on the 11th in London, hence
    // "Tomorrow" there.
    const QDateTime local = reminder.due->toTimeZone(zone);
    const QDate today = now.toTimeZone(zone).date();
    const QString time = shortTime(local.time(), locale);
    QString when;
    if (local.date() == today) {
        when = time;
    } else if (local.date() == today.addDays(-1)) {
        when = QStringLiteral("Yesterday, ") + time;
    } else if (local.date() == today.addDays(1)) {
        when = QStringLiteral("Tomorrow, ") + time;
    } else {
        when = locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral(", ") + time;
    }
    return when + QStringLiteral("  ") + shown;
}

}  // namespace zivo::host::menu_reminders
