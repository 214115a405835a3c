/*
 * Wraps a view in a widget that carries the services, and finds them again by walking up the
 * parents.
 */
#include "app/main/reminders/zivo_scope.h"

#include <QVBoxLayout>

#include <stdexcept>

namespace zivo::reminders {

ZivoScope::ZivoScope(ZivoServices& services, QWidget* child, QWidget* parent) : QWidget(parent), services_(services) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes this widget the child's parent, which is what lets of() climb from the
    // child to here.
    if (child != nullptr) layout->addWidget(child);
}

ZivoServices& ZivoScope::of(const QWidget* view) {
    for (const QWidget* w = view; w != nullptr; w = w->parentWidget()) {
        // The first match ends the walk, so an inner scope hides an outer one.
        if (const auto* scope = qobject_cast<const ZivoScope*>(w)) return scope->services();
    }
    throw std::logic_error("ZivoScope.of: no ZivoScope above this view");
}

}  // namespace zivo::reminders
