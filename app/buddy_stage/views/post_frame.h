#pragma once

#include <QWidget>

#include <functional>

namespace zivo::buddy_stage {

// Work a view runs after its next frame has been painted: the frame's paint
// comes first, so what the work tells its owner matches what is on screen. A
// view that is not shown is not painted, so its work runs on the next turn of
// the event loop. The work is dropped with the view.
class PostFrame {
public:
    PostFrame(QWidget& view, std::function<void()> work) : view_(view), work_(std::move(work)) {}

    void request() {
        if (view_.isVisible()) {
            pending_ = true;
            view_.update();
        } else {
            queue();
        }
    }
    // The end of the view's paint.
    void painted() {
        if (!pending_) return;
        pending_ = false;
        queue();
    }

private:
    void queue() { QMetaObject::invokeMethod(&view_, work_, Qt::QueuedConnection); }

    QWidget& view_;
    std::function<void()> work_;
    bool pending_ = false;
};

}  // namespace zivo::buddy_stage
