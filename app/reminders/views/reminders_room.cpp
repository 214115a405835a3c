/*
 * Stacks the reminder list and the add screen as two pages and keeps heading, switch button and
 * page in step with AppNav's tab. A click on the switch does not turn the pages itself: it closes
 * any open editor and changes the tab, and follow() then redraws everything from the tab. Both
 * pages form the root of the room's navigator, so an editor pushed there covers them until it is
 * popped. With no AppNav the room stays on the list and the button is hidden.
 */
#include "app/reminders/views/reminders_room.h"

#include "app/reminders/views/reminder_host.h"
#include "app/reminders/views/screen_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zivo::reminders {

RemindersRoom::RemindersRoom(HomeScreen::Services services, QWidget* parent)
    : QWidget(parent), nav_(services.screens.nav) {
    setObjectName(QStringLiteral("reminders-room"));
    const ui::ZivoTheme theme = services.screens.theme;
    // Styled by palette and on its own two controls: a style sheet on the
    // room would have every tile of the list polished through it.
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, theme.pageBackground);
    setPalette(page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(4);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 0, 8, 0);
    heading_ = new QLabel(QStringLiteral("Reminders"));
    heading_->setObjectName(QStringLiteral("reminders-heading"));
    QFont f = heading_->font();
    f.setPixelSize(20);
    f.setWeight(QFont::ExtraBold);
    heading_->setFont(f);
    heading_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.scheme.onSurface.name()));
    bar->addWidget(heading_, 1);
    switch_ = new QPushButton;
    switch_->setObjectName(QStringLiteral("room-switch"));
    switch_->setCursor(Qt::PointingHandCursor);
    switch_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                                          " font-weight: 700; font-size: 14px; padding: 6px 10px; min-height: 0px; }"
                                          "QPushButton:focus { border: 2px solid %1; border-radius: 12px; }")
                               .arg(theme.scheme.primary.name()));
    connect(switch_, &QPushButton::clicked, this, [this] {
        if (!nav_) return;
        // The tab only picks a page inside the root, so an editor still open above it would hide
        // the change.
        navigator_->popToRoot();
        if (nav_->tab() == ZivoTab::add)
            nav_->go(ZivoTab::home);
        else
            nav_->add();
    });
    bar->addWidget(switch_);
    layout->addLayout(bar);

    pages_ = new QStackedWidget;
    list_ = new HomeScreen(services);
    screen_ = new AddReminderScreen(services.screens);
    pages_->addWidget(list_);
    pages_->addWidget(screen_);
    navigator_ = new ScreenNavigator(pages_);
    layout->addWidget(new ReminderHost(navigator_), 1);
    if (nav_) navConnection_ = connect(nav_, &AppNav::changed, this, &RemindersRoom::follow);
    // The connection brings later changes only; the tab AppNav is already on has to be applied
    // here.
    follow();
}

RemindersRoom::~RemindersRoom() {
    // Cut before the child widgets go: a tab change arriving later would run follow() on controls
    // already deleted. Without AppNav the handle is empty and this does nothing.
    disconnect(navConnection_);
}

void RemindersRoom::follow() {
    const bool adding = nav_ && nav_->tab() == ZivoTab::add;
    pages_->setCurrentWidget(adding ? static_cast<QWidget*>(screen_) : list_);
    heading_->setText(adding ? QStringLiteral("New reminder") : QStringLiteral("Reminders"));
    switch_->setText(adding ? QStringLiteral("Back to list") : QStringLiteral("New reminder"));
    switch_->setAccessibleName(switch_->text());
    switch_->setVisible(nav_ != nullptr);
}

}  // namespace zivo::reminders
