#pragma once

#include "app/base/clock.h"
#include "app/documents/reminder_store.h"
#include "app/reminders/model/reminder.h"
#include "app/reminders/plan/buddy_lines.h"
#include "app/reminders/services/zivo_scheduler.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

namespace zivo::ui {
class MessageArea;
}

namespace zivo::reminders {

// What a reminder tile does to its reminder: every change goes through the
// scheduler (which stores it and keeps its notifications in step), and the
// outcome is told in the window's message area, with "Undo" where it can be
// undone. Each runs in the background; `view` is the tile asking.
class ReminderActions {
public:
    struct Services {
        ZivoScheduler& scheduler;
        documents::ReminderStore& reminders;
        BuddyLines& lines;
        const Clock& clock;
    };

    explicit ReminderActions(Services services) : services_(services) {}

    // An open reminder is marked done (a repeating one moves on to its next
    // time and stays open) with "Undo"; a completed one is opened again.
    void complete(QWidget* view, const Reminder& reminder);
    void snooze(QWidget* view, const QString& id, Microseconds duration);
    // Deleted with "Undo", which puts it back under the same id.
    void remove(QWidget* view, const Reminder& reminder);

private:
    static QCoro::Task<void> completing(Services services, QPointer<ui::MessageArea> area, Reminder before);
    static QCoro::Task<void> snoozing(Services services, QPointer<QWidget> view, QString id, Microseconds duration);
    static QCoro::Task<void> removing(Services services, QPointer<ui::MessageArea> area, Reminder reminder);

    Services services_;
};

}  // namespace zivo::reminders
