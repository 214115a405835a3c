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

const QDateTime& effectiveDue(const MenuReminder& reminder) {
    return reminder.due ? *reminder.due : distantFuture();
}

// Whether a time format shows seconds: an `s` outside quoted text ('' is a
// quote mark itself, so it leaves the quoting as it was).
bool showsSeconds(const QString& format) {
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && c == u's') {
            return true;
        }
    }
    return false;
}

// The locale's short time, which in some locales (C among them) has seconds.
QString shortTime(const QTime& time, const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    return locale.toString(time, showsSeconds(format) ? QStringLiteral("HH:mm") : format);
}

}  // namespace

std::vector<MenuReminder> upcoming(const std::vector<MenuReminder>& records, std::size_t count,
                                   const std::function<QDateTime()>& now) {
    std::vector<MenuReminder> kept;
    for (const MenuReminder& record : records) {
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
