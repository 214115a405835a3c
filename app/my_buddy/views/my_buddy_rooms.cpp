/*
 * Each room nests three widgets: the room itself, a ReminderHost that fills it, and the screen in
 * the host's layout. The host is also the screen's parent from construction, so MyBuddyScreen can
 * look it up while it is still being built. Only MyBuddyRoom hands its host a way to open the
 * wardrobe.
 */
#include "app/my_buddy/views/my_buddy_rooms.h"

#include "app/my_buddy/views/my_buddy_screen.h"
#include "app/my_buddy/views/wardrobe_screen.h"
#include "app/reminders/views/reminder_host.h"

#include <QVBoxLayout>

namespace zivo::my_buddy {

namespace {
// Zero margins let the content cover the whole room.
void fill(QWidget* room, QWidget* content) {
    auto* layout = new QVBoxLayout(room);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}
}  // namespace

MyBuddyRoom::MyBuddyRoom(BuddyScreenServices services, std::function<void()> openWardrobe, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("buddy-room"));
    // The host comes first, so the screen sees it from its first layout.
    auto* host = new reminders::ReminderHost(nullptr, std::move(openWardrobe));
    fill(this, host);
    screen_ = new MyBuddyScreen(std::move(services), host);
    host->layout()->addWidget(screen_);
}

WardrobeRoom::WardrobeRoom(BuddyScreenServices services, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("wardrobe-room"));
    auto* host = new reminders::ReminderHost(nullptr);
    fill(this, host);
    screen_ = new WardrobeScreen(std::move(services), host);
    host->layout()->addWidget(screen_);
}

}  // namespace zivo::my_buddy
