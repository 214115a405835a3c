#pragma once

#include "channels/native_payloads.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace zivo::host {

// The status-bar menu's rules for the reminders the app sends.
namespace menu_reminders {

using MenuReminder = channels::native::MenuReminder;

// A title longer than this many user-perceived characters is shortened to it.
inline constexpr int titleLimit = 40;

// At most `count` reminders still to come (or due less than a minute ago),
// earliest first; those without a due time last, in list order.
std::vector<MenuReminder> upcoming(const std::vector<MenuReminder>& records, std::size_t count,
                                   const std::function<QDateTime()>& now);

// The title cut to 39 user-perceived characters and "…" when it is longer
// than 40, so a letter with its marks or an emoji is never split.
QString shortened(const QString& title);

// "<when>  <title>": the short time alone for today, "Yesterday" or
// "Tomorrow" with it, else the short date with it; the bare title without a
// due time. Days are counted in the given zone. The time follows the app's
// clock: "9:30 AM" for the C locale and where the locale's short time has an
// AM/PM marker, else "09:30".
QString menuTitle(const MenuReminder& reminder, const QDateTime& now, const QLocale& locale, const QTimeZone& zone);

}  // namespace menu_reminders

}  // namespace zivo::host
