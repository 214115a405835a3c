#include "engine/engine.h"

#include <QDebug>

namespace zivo::engine {

Engine::Engine(QObject* parent) : QObject(parent), plugins_(messenger_.hostEnd()) {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("implicitView"));
    // Hover must reach the app whether or not the window is active.
    view->setMouseTracking(true);
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->setAutoFillBackground(false);
    implicitView_ = view;
}

Engine::~Engine() {
    close();
    // Unplaced, the implicit view has no parent to delete it.
    if (implicitView_ && implicitView_->parent() == nullptr) {
        delete implicitView_.data();
    }
}

std::optional<ViewId> Engine::addView(QWidget* view) {
    if (!multiView_ || view == nullptr) {
        return std::nullopt;
    }
    const ViewId id = nextViewId_++;
    views_[id] = view;
    Q_EMIT viewsChanged();
    return id;
}

bool Engine::removeView(ViewId id) {
    if (views_.erase(id) == 0) return false;
    Q_EMIT viewsChanged();
    return true;
}

QWidget* Engine::view(ViewId id) const {
    if (id == implicitViewId) {
        return implicitView_.data();
    }
    auto it = views_.find(id);
    return it == views_.end() ? nullptr : it->second.data();
}

void Engine::runApp(AppEntry entry) {
    QPointer<Engine> self(this);
    messenger_.post([self, entry = std::move(entry)] {
        if (self && entry && !self->appStarted_ && !self->closed_) {
            self->appStarted_ = true;
            entry(*self);
        }
    });
}

void Engine::close() {
    closed_ = true;
    // Each call and its answer take a pass; an app's closing exchanges are
    // short, and one that keeps calling must not hold the quit for ever.
    constexpr int kClosingPasses = 64;
    if (!messenger_.settle(kClosingPasses)) {
        qWarning("Zivo: the app was still calling the host when it closed");
    }
}

}  // namespace zivo::engine
