/*
 * Dispatches an action by its "op" word and wraps the result as a success flag and a sentence.
 * Adding and completing first let the request functions choose a reminder or a refusal, then await
 * the scheduler; listing only reads the store. Storage errors from the scheduler become failed
 * outcomes here, while other exceptions pass through to the caller.
 */
#include "app/reminders/actions/perform_reminder_action.h"

#include "app/reminders/actions/reminder_request.h"
#include "app/reminders/actions/spoken_when.h"

namespace zivo::reminders {
namespace {

Json outcome(bool success, const QString& message) {
    return Json{{"success", success}, {"message", json::fromQString(message)}};
}

QString textOf(const Json& action, const char* key) {
    if (!action.is_object()) return {};
    const auto it = action.find(key);
    return it != action.end() && it->is_string() ? json::toQString(*it) : QString();
}

// The action is taken by value because the coroutine may outlive the caller's copy; the services
// are references and must outlive the task.
QCoro::Task<Json> add(ReminderServices services, Json action, LocalDateTime now) {
    const LocalZone& zone = services.store.zone();
    auto wanted = reminderToAdd(action, now, zone);
    if (const auto* refusal = std::get_if<Refusal>(&wanted)) co_return outcome(false, refusal->sentence);
    // Refers into `wanted`, which lives in the coroutine frame and so stays valid across the
    // await.
    const auto& planned = std::get<NewReminder>(wanted);
    std::optional<Reminder> saved;
    try {
        saved = co_await services.scheduler.save(
            Reminder::create(planned.title, planned.due, now, planned.repeat, planned.isAlarm));
    } catch (const documents::StorageError& error) {
        // The store keeps it as an unsaved draft and saves it once it can.
        co_return outcome(false, error.failure().reminderSentence());
    }
    // The sentence is built from what the scheduler returned, not from what was asked for.
    const Reminder& stored = *saved;
    QString message = QStringLiteral("Reminder set ") + spokenWhen(stored.due(), now, zone);
    if (stored.repeat().kind() != RepeatKind::none) message += QStringLiteral(", ") + stored.repeat().label().toLower();
    co_return outcome(true, message + u'.');
}

QCoro::Task<Json> complete(ReminderServices services, Json action, LocalDateTime now) {
    const Json title = action.is_object() && action.contains("title") ? action["title"] : Json();
    // Holds either the refusal or the one matching reminder, whose id and title are still needed
    // if saving fails.
    auto found = reminderToComplete(services.store.reminders().value(), title);
    if (const auto* refusal = std::get_if<Refusal>(&found)) co_return outcome(false, refusal->sentence);
    std::optional<Reminder> updated;
    try {
        updated = co_await services.scheduler.markDone(std::get<Reminder>(found).id());
    } catch (const documents::StorageError& error) {
        // Kept done in the app, and said so: the reminder itself is not lost.
        const Reminder& reminder = std::get<Reminder>(found);
        const documents::UnsavedChange change{documents::UnsavedChange::Kind::done, reminder.id(), reminder.title()};
        // Two sentences: why the write failed, then which change is still unsaved.
        co_return outcome(false, error.failure().causeSentence() + u' ' + change.sentence());
    }
    // A reminder that comes back still open has moved on to its next due time, which is then
    // spoken. No reminder, or a completed one, has nothing further to announce.
    if (!updated || updated->isCompleted()) co_return outcome(true, QStringLiteral("Done."));
    co_return outcome(true,
                      QStringLiteral("Done. Next: ") + spokenWhen(updated->due(), now, services.store.zone()) + u'.');
}

}  // namespace

QCoro::Task<Json> performReminderAction(ReminderServices services, Json action, LocalDateTime now) {
    // An action that is not an object, or has no text under "op", gives an empty word and ends at
    // the unsupported answer.
    const QString op = textOf(action, "op");
    if (op == u"add") co_return co_await add(services, action, now);
    if (op == u"list") {
        // A missing scope becomes empty text, which lists the open reminders of all days.
        co_return outcome(
            true, listMessage(services.store.reminders().value(), textOf(action, "scope"), now, services.store.zone()));
    }
    if (op == u"done") co_return co_await complete(services, action, now);
    co_return outcome(false, QStringLiteral("That reminder request isn’t supported."));
}

}  // namespace zivo::reminders
