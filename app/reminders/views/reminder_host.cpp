/*
 * Wraps one widget edge to edge and lets a view inside find the wrapper by climbing its parents,
 * starting with the view itself.
 */
#include "app/reminders/views/reminder_host.h"

#include <QVBoxLayout>

namespace zivo::reminders {

ReminderHost::ReminderHost(QWidget* child, OpenWardrobe onOpenWardrobe, QWidget* parent)
    : QWidget(parent), onOpenWardrobe_(std::move(onOpenWardrobe)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes this host the child's parent, and so its owner.
    if (child != nullptr) layout->addWidget(child);
}

ReminderHost* ReminderHost::maybeOf(const QWidget* view) {
    for (const QWidget* w = view; w != nullptr; w = w->parentWidget()) {
        if (auto* host = qobject_cast<ReminderHost*>(const_cast<QWidget*>(w))) return host;
    }
    return nullptr;
}

}  // namespace zivo::reminders
