/*
 * Decides what an action means without changing anything: which reminder to add, what to say for a
 * list, and which reminder to complete. Refusals are returned as sentences ready to be spoken, so
 * the caller needs no error handling of its own for them. For adding, the user's own words are
 * parsed first and the backend's fields fill in what the parser could not supply.
 */
#include "app/reminders/actions/reminder_request.h"

#include "app/reminders/actions/action_values.h"
#include "app/reminders/actions/first_characters.h"
#include "app/reminders/actions/spoken_when.h"
#include "app/reminders/parser/reminder_parser.h"

#include <QStringList>

#include <algorithm>

namespace zivo::reminders {
namespace {

// Limits on what is spoken aloud: reminders in a list, and candidate titles in a question.
constexpr qsizetype kMostSaid = 6;
constexpr qsizetype kMostNamed = 3;

QString trimmedText(const Json& action, const char* key) {
    if (!action.is_object()) return {};
    const auto it = action.find(key);
    return it != action.end() && it->is_string() ? json::toQString(*it).trimmed() : QString();
}

Json valueOf(const Json& action, const char* key) {
    if (!action.is_object()) return nullptr;
    const auto it = action.find(key);
    return it != action.end() ? *it : Json();
}

// "a", "a and b", "a, b and c".
QString joinedAsList(const QStringList& items) {
    // An empty list gives an empty string, since value(0) does not fail when there is no item.
    if (items.size() < 2) return items.value(0);
    return items.first(items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

}  // namespace

std::variant<Refusal, NewReminder> reminderToAdd(const Json& action, LocalDateTime now, const LocalZone& zone) {
    const QString request = trimmedText(action, "text");
    const QString fallbackTitle = trimmedText(action, "title");
    const std::optional<LocalDateTime> fallbackDue = parseLocalDue(valueOf(action, "due"), zone);

    std::optional<ParsedReminder> parsed;
    if (!request.isEmpty()) parsed = parseReminder(request, now, zone);

    NewReminder wanted;
    // The parse is used only when it found both a time and a title. Its time, repeat and alarm
    // flag are then taken together; otherwise none of them is.
    if (parsed && parsed->when() && !parsed->title().trimmed().isEmpty()) {
        wanted.title = parsed->title().trimmed();
        wanted.due = *parsed->when();
        wanted.repeat = parsed->repeat();
        wanted.isAlarm = parsed->isAlarm();
    } else {
        wanted.title = fallbackTitle;
        // The title falls back in steps: the backend's title, the parser's title, then the whole
        // request text.
        if (wanted.title.isEmpty()) wanted.title = parsed ? parsed->title().trimmed() : QString();
        if (wanted.title.isEmpty()) wanted.title = request;
        wanted.due = fallbackDue.value_or(nextDefaultTime(now));
    }
    // A parsed repeat wins; the backend's word only fills in when there is none. This runs after
    // `due` is settled because monthly and yearly take their day from it.
    if (wanted.repeat.kind() == RepeatKind::none) wanted.repeat = repeatFor(valueOf(action, "repeat"), wanted.due);
    // "every other day" must not become a single reminder without a word.
    if (parsed && parsed->assumptions().contains(ParseAssumption::unsupportedRepeat) &&
        wanted.repeat.kind() == RepeatKind::none) {
        // Reached only when the backend gave no usable repeat either: with "daily" in its field
        // the same request goes through.
        return Refusal{QStringLiteral("I can only repeat every day, weekday, week, month or year.")};
    }

    if (wanted.title.isEmpty()) return Refusal{QStringLiteral("What should the reminder say?")};
    wanted.title = firstCharacters(wanted.title, kReminderTitleLimit);
    // Both sides are compared as instants in the zone, and a time equal to now is refused as well.
    if (zone.toInstant(wanted.due) <= zone.toInstant(now)) return Refusal{QStringLiteral("That time has passed.")};
    return wanted;
}

QString listMessage(const QList<Reminder>& reminders, const QString& scope, LocalDateTime now, const LocalZone& zone) {
    const bool today = scope == u"today";
    const LocalDateTime tomorrow = LocalDateTime::fromDate(now.days() + std::chrono::days(1));
    QList<Reminder> listed;
    for (const Reminder& reminder : reminders) {
        if (scope != u"all" && reminder.isCompleted()) continue;
        // Only the upper end is bounded, so open reminders from earlier days still count as due
        // today.
        if (today && reminder.effectiveTime() >= tomorrow) continue;
        listed.append(reminder);
    }
    if (listed.isEmpty())
        return today ? QStringLiteral("Nothing is due today.") : QStringLiteral("Your list is empty.");
    // Stable, so reminders with the same time keep their store order.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Reminder& a, const Reminder& b) { return a.effectiveTime() < b.effectiveTime(); });

    QStringList said;
    // first() must not be asked for more than the list holds, hence the minimum.
    for (const Reminder& reminder : listed.first(std::min(kMostSaid, listed.size()))) {
        const LocalDateTime at = reminder.effectiveTime();
        QString when;
        if (reminder.isCompleted()) {
            when = QStringLiteral("(done)");
        } else if (zone.toInstant(at) > zone.toInstant(now)) {
            when = spokenWhen(at, now, zone);
        } else {
            when = QStringLiteral("(overdue)");
        }
        said.append(reminder.title() + u' ' + when);
    }
    const qsizetype count = listed.size();
    // Counts everything listed, not just what is said. With 8 reminders the result is "You have 8
    // reminders: a, b, c, d, e and f, and 2 more."
    QString message =
        QStringLiteral("You have %1 reminder%2%3: ").arg(count).arg(count == 1 ? "" : "s").arg(today ? " today" : "");
    message += joinedAsList(said);
    if (count > kMostSaid) message += QStringLiteral(", and %1 more").arg(count - kMostSaid);
    return message + u'.';
}

std::variant<Refusal, Reminder> reminderToComplete(const QList<Reminder>& reminders, const Json& title) {
    const QString name = title.is_string() ? json::toQString(title).trimmed().toLower() : QString();
    if (name.isEmpty()) return Refusal{QStringLiteral("Which reminder is done?")};
    QList<Reminder> matches;
    for (const Reminder& reminder : reminders) {
        // Whole titles are tried first, ignoring case, so "milk" completes "Milk" even when "Buy
        // milk" is open too.
        if (!reminder.isCompleted() && reminder.title().toLower() == name) matches.append(reminder);
    }
    if (matches.isEmpty()) {
        for (const Reminder& reminder : reminders) {
            // Reached only without a whole-title match: now "milk" also finds "Buy milk".
            if (!reminder.isCompleted() && reminder.title().toLower().contains(name)) matches.append(reminder);
        }
    }
    if (matches.isEmpty()) return Refusal{QStringLiteral("Not on your list.")};
    // Ambiguity is never resolved by guessing, even between equal titles. Up to three candidates
    // are named, as in "Which one: Buy milk or Milk bottles?"
    if (matches.size() > 1) {
        QStringList titles;
        for (const Reminder& reminder : matches.first(std::min(kMostNamed, matches.size()))) {
            titles.append(reminder.title());
        }
        return Refusal{QStringLiteral("Which one: ") + titles.join(QStringLiteral(" or ")) + u'?'};
    }
    return matches.first();
}

}  // namespace zivo::reminders
