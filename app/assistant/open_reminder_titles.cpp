/*
 * Collects the shortened titles of open reminders, in store order, up to a fixed number.
 */
#include "app/assistant/open_reminder_titles.h"

namespace zivo::assistant {
namespace {

// The first `count` code points, never splitting a surrogate pair.
QString firstCharacters(const QString& text, qsizetype count) {
    qsizetype units = 0;
    for (qsizetype seen = 0; seen < count && units < text.size(); ++seen) {
        // A valid surrogate pair advances two units but counts as one character; a lone surrogate
        // advances one, so the loop always moves on.
        units += text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate() ? 2 : 1;
    }
    return text.left(units);
}

}  // namespace

QStringList openReminderTitles(const QList<reminders::Reminder>& store) {
    QStringList titles;
    for (const auto& reminder : store) {
        if (reminder.isCompleted()) continue;
        // Tested after completed reminders are skipped, so those never use up a place.
        if (titles.size() == kMostReminderTitles) break;
        titles.append(firstCharacters(reminder.title(), kReminderTitleLength));
    }
    return titles;
}

}  // namespace zivo::assistant
