/*
 * Fills the engine's desktop windows with the content their builders make. Each pass tries all
 * three windows and skips those already filled or not there yet, so it can be repeated freely, and
 * the engine's change signal triggers another pass.
 */
#include "app/desktop/desktop_views.h"

#include <QVBoxLayout>

namespace zivo::desktop {

namespace {

// Left to right, nothing painted of its own: the panel is see-through
// wherever the view draws nothing.
QWidget* transparentScope(QWidget* content, QWidget* window) {
    auto* scope = new QWidget(window);
    scope->setAttribute(Qt::WA_TranslucentBackground);
    scope->setAutoFillBackground(false);
    scope->setLayoutDirection(Qt::LeftToRight);
    auto* layout = new QVBoxLayout(scope);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return scope;
}

}  // namespace

// The engine becomes the QObject parent and deletes this object. Construction only connects the
// signal, so windows that already exist wait for a call to fill() or the next change.
DesktopViews::DesktopViews(engine::Engine& engine, DesktopViewIds ids, DesktopViewBuilders builders)
    : QObject(&engine), engine_(engine), ids_(ids), builders_(std::move(builders)) {
    connect(&engine, &engine::Engine::viewsChanged, this, &DesktopViews::fill);
}

void DesktopViews::fill() {
    place(ids_.stripViewId, builders_.strip);
    place(ids_.popupViewId, builders_.popup);
    place(ids_.entranceViewId, builders_.entrance);
}

void DesktopViews::place(std::optional<engine::ViewId> id, const DesktopViewBuilder& build) {
    // An absent id or an empty builder leaves the window untouched and unrecorded.
    if (!id || !build || filled_.contains(*id)) return;
    QWidget* window = engine_.view(*id);
    if (window == nullptr) return;
    // Recorded before the builder runs, so a nested pass set off by building cannot fill the same
    // window twice.
    filled_.insert(*id);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(transparentScope(build(), window));
}

}  // namespace zivo::desktop
