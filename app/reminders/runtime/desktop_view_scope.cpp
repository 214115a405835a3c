/*
 * Nests a child widget in a delivery scope, that in a services scope, and lets the result fill
 * this widget without margins. Palette and locale are set on the outermost widget.
 */
#include "app/reminders/runtime/desktop_view_scope.h"

#include "app/delivery/delivery_scope.h"
#include "app/reminders/runtime/zivo_scope.h"

#include <QLocale>
#include <QVBoxLayout>

namespace zivo::reminders {

DesktopViewScope::DesktopViewScope(ZivoServices& services, delivery::ReminderDeliveryController& controller,
                                   desktop_theme::Brightness brightness, QWidget* child, QWidget* parent)
    : QWidget(parent), child_(child) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* deliveryScope = new delivery::DeliveryScope(controller, child);
    auto* servicesScope = new ZivoScope(services, deliveryScope);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget* scope : {static_cast<QWidget*>(deliveryScope), static_cast<QWidget*>(servicesScope)})
        scope->setAttribute(Qt::WA_TranslucentBackground);
    // Palette and locale pass down to every widget inside.
    setPalette(desktop_theme::ZivoTheme::forBrightness(brightness).palette());
    setLocale(QLocale(QLocale::English));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding it to the layout makes this widget the parent, which then deletes it.
    layout->addWidget(servicesScope);
}

}  // namespace zivo::reminders
