#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace zivo::host {

// One reminder as the status-bar menu lists it; the app sends the list.
struct ZivoMenuReminder {
    // A title longer than this many user-perceived characters is shortened to it.
    static constexpr int titleLimit = 40;

    QString id;
    QString title;
    std::optional<QDateTime> due;

    bool operator==(const ZivoMenuReminder&) const = default;

    // At most `count` reminders still to come (or due less than a minute
    // ago), earliest first; those without a due time last, in list order.
    static std::vector<ZivoMenuReminder> upcoming(const std::vector<ZivoMenuReminder>& records, std::size_t count,
                                                  const std::function<QDateTime()>& now);

    // The title cut to 39 user-perceived characters and "…" when it is longer
    // than 40, so a letter with its marks or an emoji is never split.
    static QString shortened(const QString& title);

    // "<when>  <title>": the short time alone for today, "Yesterday" or
    // "Tomorrow" with it, else the short date with it; the bare title without
    // a due time. Days are counted in the given zone.
    QString menuTitle(const QDateTime& now, const QLocale& locale, const QTimeZone& zone) const;
};

}  // namespace zivo::host
