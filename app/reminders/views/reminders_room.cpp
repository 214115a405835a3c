#include "app/reminders/views/reminders_room.h"

#include "app/reminders/runtime/reminder_host.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zivo::reminders {

RemindersRoom::RemindersRoom(AddReminderScreen::Services services, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reminders-room"));
    const desktop_theme::ZivoTheme theme = services.theme;
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#reminders-room { background: %1; } #reminders-heading { color: %2; }")
                      .arg(theme.pageBackground.name(), theme.scheme.onSurface.name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(4);
    auto* heading = new QLabel(QStringLiteral("Reminders"));
    heading->setObjectName(QStringLiteral("reminders-heading"));
    QFont f = heading->font();
    f.setPixelSize(20);
    f.setWeight(QFont::ExtraBold);
    heading->setFont(f);
    heading->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(heading);
    screen_ = new AddReminderScreen(std::move(services));
    layout->addWidget(new ReminderHost(screen_), 1);
}

}  // namespace zivo::reminders
