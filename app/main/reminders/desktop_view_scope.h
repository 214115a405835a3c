#pragma once

#include "app/delivery/reminder_delivery_controller.h"
#include "app/desktop_theme/zivo_theme.h"
#include "app/main/reminders/zivo_services.h"
#include "platform/appearance/appearance.h"

#include <QWidget>

namespace zivo::reminders {

// What every desktop panel's view stands in, from the outside in: the
// services, the delivery controller, the desktop theme for the platform's
// brightness (followed as the desktop switches it), and the fixed locale
// "en". Transparent: the panel shows only what the view paints.
class DesktopViewScope : public QWidget {
    Q_OBJECT
public:
    // Takes `child` as its only content, edge to edge. Light without an
    // appearance.
    DesktopViewScope(ZivoServices& services, delivery::ReminderDeliveryController& controller,
                     const platform::PlatformAppearance* appearance, QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    desktop_theme::Brightness brightness() const { return brightness_; }

private:
    void followAppearance();

    const platform::PlatformAppearance* appearance_;
    desktop_theme::Brightness brightness_ = desktop_theme::Brightness::light;
    QWidget* child_;
};

}  // namespace zivo::reminders
