#pragma once

#include "app/reminders/views/add_reminder_screen.h"

#include <QWidget>

namespace zivo::reminders {

// The main window's reminders room: its heading over the add screen, which
// runs embedded (a ReminderHost marks it).
class RemindersRoom : public QWidget {
    Q_OBJECT
public:
    RemindersRoom(AddReminderScreen::Services services, QWidget* parent = nullptr);

    AddReminderScreen& screen() const { return *screen_; }

private:
    AddReminderScreen* screen_;
};

}  // namespace zivo::reminders
