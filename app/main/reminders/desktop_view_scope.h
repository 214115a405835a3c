#pragma once

#include "app/delivery/reminder_delivery_controller.h"
#include "app/main/reminders/zivo_services.h"
#include "app/ui/zivo_theme.h"
#include "platform/appearance/appearance.h"

#include <QWidget>

namespace zivo::reminders {

// What every desktop panel's view stands in, from the outside in: the
// services, the delivery controller, the theme's page palette for the
// platform's brightness (followed as the desktop switches it), and the fixed
// locale "en". Transparent: the panel shows only what the view paints.
class DesktopViewScope : public QWidget {
    Q_OBJECT
public:
    // Takes `child` as its only content, edge to edge. Light without an
    // appearance.
    DesktopViewScope(ZivoServices& services, delivery::ReminderDeliveryController& controller,
                     const platform::PlatformAppearance* appearance, QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    ui::Brightness brightness() const { return brightness_; }

private:
    void followAppearance();

    const platform::PlatformAppearance* appearance_;
    ui::Brightness brightness_ = ui::Brightness::light;
    QWidget* child_;
};

}  // namespace zivo::reminders
