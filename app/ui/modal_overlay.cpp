/*
 * Covers a host widget with a translucent layer and holds the keyboard focus inside it.
 * `keepFocus` watches the application's focus changes, remembers the last control focused inside
 * and pulls the focus back when something behind takes it. `focusNextPrevChild` makes Tab go round
 * among the overlay's own stops. On hiding, the focus returns to the control that had it when the
 * overlay was made.
 */
#include "app/ui/modal_overlay.h"

#include <QApplication>
#include <QEvent>

#include <vector>

namespace zivo::ui {

namespace {

// The controls inside `overlay` that Tab stops at, in the window's order.
std::vector<QWidget*> tabStops(QWidget* overlay) {
    std::vector<QWidget*> stops;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // overlay.
    for (QWidget* w = overlay->nextInFocusChain(); w && w != overlay; w = w->nextInFocusChain()) {
        // Visibility is judged relative to the overlay, so the stops are found even while the
        // overlay itself is not shown.
        if (overlay->isAncestorOf(w) && w->isVisibleTo(overlay) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            stops.push_back(w);
    }
    return stops;
}

}  // namespace

// The focused control is noted in the initializer, before the overlay can take the focus.
ModalOverlay::ModalOverlay(QWidget* host) : QFrame(host), focusBefore_(QApplication::focusWidget()) {
    setAutoFillBackground(true);
    QPalette scrim = palette();
    scrim.setColor(QPalette::Window, QColor(0, 0, 0, 90));
    setPalette(scrim);
    setGeometry(host->rect());
    host->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocus(now); });
}

void ModalOverlay::keepFocus(QWidget* now) {
    // Null means that no widget of the application has the focus, as when the user switches to
    // another program; there is nothing to pull back.
    if (!now || !isVisible()) return;
    if (now == this || isAncestorOf(now)) {
        focusInside_ = now;
        return;
    }
    // Other windows may take the focus freely.
    if (now->window() != window()) return;
    // Another dialog opened over this one has it.
    for (QWidget* w = now; w; w = w->parentWidget()) {
        if (qobject_cast<ModalOverlay*>(w)) return;
    }
    // Something behind the scrim took the focus: it goes back inside.
    QWidget* back = focusInside_;
    if (!back) {
        const std::vector<QWidget*> stops = tabStops(this);
        if (stops.empty()) return;
        back = stops.front();
    }
    // This triggers `keepFocus` again, which then finds the focus inside and just remembers it.
    back->setFocus(Qt::OtherFocusReason);
}

bool ModalOverlay::focusNextPrevChild(bool next) {
    const std::vector<QWidget*> stops = tabStops(this);
    // True tells Qt the key was dealt with; with no stops, the focus stays put rather than leaving
    // the overlay.
    if (stops.empty()) return true;
    const auto n = static_cast<std::ptrdiff_t>(stops.size());
    // The window's focus, whether or not the window is active just now.
    const QWidget* current = window()->focusWidget();
    std::ptrdiff_t at = -1;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        if (stops[static_cast<size_t>(i)] == current) at = i;
    }
    // A focus outside the stops starts at the first, or the last when going back. Adding n before
    // the second remainder keeps the index from being negative: with 3 stops, back from 0 gives
    // (-1 + 3) % 3 = 2.
    const std::ptrdiff_t to = at < 0 ? (next ? 0 : n - 1) : ((at + (next ? 1 : -1)) % n + n) % n;
    stops[static_cast<size_t>(to)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
    // No layout sizes the overlay, so it follows its host here.
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QFrame::eventFilter(watched, event);
}

void ModalOverlay::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // The earlier control may have been hidden or moved to another window meanwhile; the focus is
    // then left as it is.
    if (focusBefore_ && focusBefore_->isVisible() && focusBefore_->window() == window())
        focusBefore_->setFocus(Qt::OtherFocusReason);
}

}  // namespace zivo::ui
