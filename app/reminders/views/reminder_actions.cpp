/*
 * Carries out a tile's request in a coroutine: it awaits the scheduler's change, then tells the
 * outcome if there is still somewhere to show it. The coroutines are static and work on copies of
 * their arguments, so they never reach back into this object. Guarded pointers are tested after
 * the wait because widgets can go meanwhile. Undo saves the copy of the reminder taken before the
 * change.
 */
#include "app/reminders/views/reminder_actions.h"

#include "app/base/background_task.h"
#include "app/reminders/wording/reminder_list_wording.h"
#include "app/ui/message_area.h"

namespace zivo::reminders {
namespace {

// "Undo": the reminder exactly as it was, with fresh notifications.
std::function<void()> restoring(ZivoScheduler& scheduler, Reminder reminder) {
    // The scheduler is held by reference, so it must outlive the message that offers the undo.
    return [&scheduler, reminder] {
        // The inner lambda captures nothing: the coroutine keeps its parameters in its own frame,
        // while captures would vanish with the temporary lambda.
        runInBackground([](ZivoScheduler& s, Reminder r) -> QCoro::Task<void> { co_await s.save(std::move(r)); }(
                                                             scheduler, reminder),
                        QStringLiteral("undo a reminder change"));
    };
}

}  // namespace

void ReminderActions::complete(QWidget* view, const Reminder& reminder) {
    // The message area is found now: the tile may be gone when the message is due.
    runInBackground(completing(services_, QPointer(&ui::MessageArea::of(view)), reminder),
                    QStringLiteral("complete a reminder"));
}

void ReminderActions::snooze(QWidget* view, const QString& id, Microseconds duration) {
    // Here the view itself is guarded and its message area looked up after the wait, so a tile
    // gone by then shows no message.
    runInBackground(snoozing(services_, QPointer(view), id, duration), QStringLiteral("snooze a reminder"));
}

void ReminderActions::remove(QWidget* view, const Reminder& reminder) {
    runInBackground(removing(services_, QPointer(&ui::MessageArea::of(view)), reminder),
                    QStringLiteral("delete a reminder"));
}

QCoro::Task<void> ReminderActions::completing(Services services, QPointer<ui::MessageArea> area, Reminder before) {
    if (before.isCompleted()) {
        co_await services.scheduler.reopen(before.id());
        co_return;
    }
    const std::optional<Reminder> after = co_await services.scheduler.markDone(before.id());
    // A reminder deleted meanwhile: nothing was done, nothing to say.
    if (!after || !area) co_return;
    // Read again from the store, falling back on the scheduler's answer; a repeating reminder that
    // moved on is still open and gets no cheer.
    const Reminder stored = services.reminders.byId(before.id()).value_or(*after);
    const QString cheer = stored.isCompleted() ? services.lines.done() : QString();
    area->show({.text = completedMessage(before, stored, services.clock.now(), cheer),
                .undo = restoring(services.scheduler, before),
                .persistent = true});
}

QCoro::Task<void> ReminderActions::snoozing(Services services, QPointer<QWidget> view, QString id,
                                            Microseconds duration) {
    const std::optional<Reminder> snoozed = co_await services.scheduler.snooze(id, duration);
    if (!snoozed || !view) co_return;
    ui::MessageArea::of(view).show(snoozedMessage(duration));
}

QCoro::Task<void> ReminderActions::removing(Services services, QPointer<ui::MessageArea> area, Reminder reminder) {
    // Gone already (another window, the buddy's pop-up): no "Deleted" for it.
    if (!services.reminders.byId(reminder.id())) co_return;
    co_await services.scheduler.remove(reminder.id());
    if (!area) co_return;
    area->show({.text = deletedMessage(reminder.title()),
                .undo = restoring(services.scheduler, reminder),
                .persistent = true});
}

}  // namespace zivo::reminders
