#include "app/main/reminders/desktop_view_scope.h"

#include "app/delivery/delivery_scope.h"
#include "app/main/reminders/zivo_scope.h"

#include <QLocale>
#include <QVBoxLayout>

namespace zivo::reminders {

DesktopViewScope::DesktopViewScope(ZivoServices& services, delivery::ReminderDeliveryController& controller,
                                   const platform::PlatformAppearance* appearance, QWidget* child, QWidget* parent)
    : QWidget(parent), appearance_(appearance), child_(child) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* deliveryScope = new delivery::DeliveryScope(controller, child);
    auto* servicesScope = new ZivoScope(services, deliveryScope);
    for (QWidget* scope : {static_cast<QWidget*>(deliveryScope), static_cast<QWidget*>(servicesScope)})
        scope->setAttribute(Qt::WA_TranslucentBackground);
    // Palette and locale pass down to every widget inside; a new palette
    // repaints them.
    setPalette(desktop_theme::ZivoTheme::forBrightness(brightness_).palette());
    if (appearance_) {
        connect(appearance_, &platform::PlatformAppearance::changed, this, &DesktopViewScope::followAppearance);
        followAppearance();
    }
    setLocale(QLocale(QLocale::English));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(servicesScope);
}

void DesktopViewScope::followAppearance() {
    const desktop_theme::Brightness brightness =
        appearance_->current().dark ? desktop_theme::Brightness::dark : desktop_theme::Brightness::light;
    if (brightness == brightness_) return;
    brightness_ = brightness;
    setPalette(desktop_theme::ZivoTheme::forBrightness(brightness_).palette());
}

}  // namespace zivo::reminders
