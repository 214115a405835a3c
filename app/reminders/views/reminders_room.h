#pragma once

#include "app/reminders/views/add_reminder_screen.h"
#include "app/reminders/views/home_screen.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace zivo::reminders {

class ScreenNavigator;

// The main window's reminders room: the reminder list, or the add screen
// while AppNav is on its add tab, under a heading with "New reminder" or
// "Back to list". Both run embedded (a ReminderHost marks them) in the room's
// own navigator, where the list opens a reminder's editor.
class RemindersRoom : public QWidget {
    Q_OBJECT
public:
    explicit RemindersRoom(HomeScreen::Services services, QWidget* parent = nullptr);
    ~RemindersRoom() override;

    AddReminderScreen& screen() const { return *screen_; }
    HomeScreen& list() const { return *list_; }
    ScreenNavigator& navigator() const { return *navigator_; }

private:
    void follow();

    AppNav* nav_;
    QLabel* heading_;
    QPushButton* switch_;
    QStackedWidget* pages_;
    HomeScreen* list_;
    AddReminderScreen* screen_;
    ScreenNavigator* navigator_;
    QMetaObject::Connection navConnection_;
};

}  // namespace zivo::reminders
