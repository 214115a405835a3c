/*
 * Passes new text of a region to assistive technology. `LiveRegion` drops empty and repeated texts
 * and hands the rest to its `Announcer`. The desktop one keeps a tiny child widget in the region,
 * and the factory it installs gives that child the alert role by its object name.
 */
#include "app/ui/live_region.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace zivo::ui {

namespace {

const QString kAlertName = QStringLiteral("live-alert");

// The alert object: an empty point of the region that paints nothing.
QAccessibleInterface* alertAccessible(const QString&, QObject* object) {
    // Qt asks the factory about other objects too; null leaves those to the other factories.
    if (!object || !object->isWidgetType() || object->objectName() != kAlertName) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
}

class DesktopAnnouncer final : public Announcer {
public:
    DesktopAnnouncer() { QAccessible::installFactory(&alertAccessible); }

    void announce(QWidget& region, const QString& text) override {
        // One alert child per region, reused for later texts and owned by the region.
        auto* alert = region.findChild<QWidget*>(kAlertName, Qt::FindDirectChildrenOnly);
        if (!alert) {
            alert = new QWidget(&region);
            alert->setObjectName(kAlertName);
            alert->setAttribute(Qt::WA_TransparentForMouseEvents);
            alert->setFocusPolicy(Qt::NoFocus);
            alert->setGeometry(0, 0, 1, 1);
        }
        // Shown again under its new name: the bus reports a new alert.
        alert->hide();
        alert->setAccessibleName(text);
        alert->show();
    }
};

}  // namespace

Announcer& Announcer::desktop() {
    static DesktopAnnouncer announcer;
    return announcer;
}

void LiveRegion::say(const QString& text) {
    // Compared with the last text read, which an empty one does not reset: "A", "", "A" is read
    // once, "A", "B", "A" three times.
    if (text.isEmpty() || text == said_) return;
    said_ = text;
    announcer_.announce(region_, text);
}

}  // namespace zivo::ui
