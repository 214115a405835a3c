#pragma once

#include "host/panels/desktop_system.h"
#include "host/panels/rules/mask_throttle.h"
#include "platform/timers/one_shot_timer.h"

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace zivo::host::panels {

// Keeps a translucent top-level window to what it paints while no
// compositing manager runs, where the X server would show every transparent
// pixel of it black: after its paints (at most 30 times a second) the shown
// area becomes its painted pixels, looked at again only where it repainted,
// and is sent only when it changed. With a compositing manager the window
// is whole again. The first frame a window shows after it is shown is
// logged, once the server has it (and, without a compositing manager, its
// shape with it).
class PaintedShape : public QObject {
    Q_OBJECT
public:
    // Nothing happens without `compositing`.
    PaintedShape(QWidget& window, WindowSystem& windows, Compositing* compositing, platform::TimerSource& timers);

    // The shown area last set, none while the window is whole.
    const std::optional<std::vector<QRect>>& shownArea() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool shaping() const { return compositing_ != nullptr && !compositing_->active(); }
    bool logsFirstFrame() const { return firstFrameDue_ && paintedSinceShow_; }
    void compositingChanged(bool active);
    void schedule();
    void apply();

    QWidget& window_;
    WindowSystem& windows_;
    Compositing* compositing_;
    platform::TimerSource& timers_;
    QPointer<QWindow> handle_;
    MaskThrottle throttle_;
    QSize size_;
    // Repainted since the shown area was last found, in the window's points.
    QRegion repainted_;
    std::unique_ptr<platform::OneShotTimer> timer_;
    // The queued look comes after the running paint, not after a wait.
    bool dueAtOnce_ = false;
    std::optional<std::vector<QRect>> shown_;
    bool firstFrameDue_ = false;
    bool paintedSinceShow_ = false;
};

}  // namespace zivo::host::panels
