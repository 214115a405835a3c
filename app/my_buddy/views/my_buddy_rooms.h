#pragma once

#include "app/my_buddy/views/buddy_screen_services.h"

#include <QWidget>

#include <functional>

namespace zivo::my_buddy {

class MyBuddyScreen;
class WardrobeScreen;

// The main window's My Buddy room: the screen, embedded (a ReminderHost
// marks it) with the rooms' way to the wardrobe room.
class MyBuddyRoom : public QWidget {
    Q_OBJECT
public:
    MyBuddyRoom(BuddyScreenServices services, std::function<void()> openWardrobe, QWidget* parent = nullptr);

    MyBuddyScreen& screen() const { return *screen_; }

private:
    MyBuddyScreen* screen_;
};

// The main window's wardrobe room: the wardrobe, embedded.
class WardrobeRoom : public QWidget {
    Q_OBJECT
public:
    explicit WardrobeRoom(BuddyScreenServices services, QWidget* parent = nullptr);

    WardrobeScreen& screen() const { return *screen_; }

private:
    WardrobeScreen* screen_;
};

}  // namespace zivo::my_buddy
