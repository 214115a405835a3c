/*
 * Wraps a panel's view in two nested scope widgets and lays the outer one edge to edge in a
 * transparent widget. That widget carries the palette and locale, and a change signal from the
 * appearance swaps the palette later.
 */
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
    // Built from the inside out: the delivery scope takes the child, the services scope takes the
    // delivery scope.
    auto* deliveryScope = new delivery::DeliveryScope(controller, child);
    auto* servicesScope = new ZivoScope(services, deliveryScope);
    for (QWidget* scope : {static_cast<QWidget*>(deliveryScope), static_cast<QWidget*>(servicesScope)})
        scope->setAttribute(Qt::WA_TranslucentBackground);
    // Palette and locale pass down to every widget inside; a new palette
    // repaints them.
    setPalette(ui::ZivoTheme::forBrightness(brightness_).pagePalette());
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
    const ui::Brightness brightness = appearance_->current().dark ? ui::Brightness::dark : ui::Brightness::light;
    // The signal may report a change other than brightness; then the palette stays. A light
    // desktop also stops here on the first call.
    if (brightness == brightness_) return;
    brightness_ = brightness;
    setPalette(ui::ZivoTheme::forBrightness(brightness_).pagePalette());
}

}  // namespace zivo::reminders
