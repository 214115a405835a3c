/*
 * Turns the window frame's calls into messages on one method channel, and the host's calls into
 * events for listeners. Outgoing calls meet in `invoke`, which settles each one by response or by
 * time-out and hands failures on as a null response. Outlines first pass through a one-slot buffer
 * and a throttle timer, where a newer outline replaces the waiting one. Incoming calls go through
 * `deliver`, which queues one event per matching listener. After `dispose`, the `disposed_` flag
 * turns outgoing calls away and events still queued find `alive_` false.
 */
#include "app/window/window_bridge.h"

#include "channels/window_channel.h"
#include "channels/window_payloads.h"

#include <QDebug>

namespace zivo::window {

namespace {

namespace channel = channels::window;

double numberOr0(const engine::EncodableMap* map, const char* key) {
    if (map == nullptr) return 0;
    const engine::EncodableValue* value = map->find(QString::fromLatin1(key));
    return value ? value->asNumber().value_or(0) : 0;
}

}  // namespace

QPointF canvasOffsetFromAnswer(const engine::EncodableValue& answer) {
    const engine::EncodableMap* map = answer.asMap();
    return {numberOr0(map, channel::key::kDx), numberOr0(map, channel::key::kDy)};
}

WindowInfo windowInfoFromAnswer(const engine::EncodableValue& answer) {
    const engine::EncodableMap* map = answer.asMap();
    return {numberOr0(map, channel::key::kVisibleWidth), numberOr0(map, channel::key::kVisibleHeight)};
}

WindowBridge::WindowBridge(engine::MessengerEnd& messenger, platform::TimerSource& timers)
    : channel_(messenger, QString::fromLatin1(channel::kName)), timers_(timers) {
    // The host gets a success answer whatever the method name, known or not; listeners run later,
    // so they cannot delay it.
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
        if (call.method == QLatin1String(channel::app_method::kWindowShown)) deliver(EventKind::shown);
        if (call.method == QLatin1String(channel::app_method::kCloseRequested)) deliver(EventKind::closeRequested);
        result->success();
    });
}

WindowBridge::~WindowBridge() {
    dispose();
}

void WindowBridge::dispose() {
    if (disposed_) return;
    disposed_ = true;
    *alive_ = false;
    shapeTimer_.reset();
    pendingShape_.reset();
    channel_.setMethodCallHandler(nullptr);
    listeners_.clear();
}

int WindowBridge::onWindowShown(std::function<void()> listener) {
    return listen(EventKind::shown, std::move(listener));
}

int WindowBridge::onCloseRequested(std::function<void()> listener) {
    return listen(EventKind::closeRequested, std::move(listener));
}

int WindowBridge::listen(EventKind kind, std::function<void()> listener) {
    if (disposed_) return 0;
    // Ids start at 1, so the 0 returned after `dispose` matches no listener and cancelling it does
    // nothing.
    listeners_.emplace(++lastId_, Listener{kind, std::make_shared<std::function<void()>>(std::move(listener))});
    return lastId_;
}

void WindowBridge::cancel(int id) {
    listeners_.erase(id);
}

void WindowBridge::deliver(EventKind kind) {
    // After the host's call has been answered, and only to a listener still there.
    for (const auto& [id, listener] : listeners_) {
        if (listener.kind != kind) continue;
        // The event carries the id, not the listener, and looks it up again when it runs: a
        // listener cancelled in between hears nothing, and listeners cannot change the map during
        // this loop.
        QMetaObject::invokeMethod(
            &context_,
            [this, id = id, alive = std::weak_ptr<bool>(alive_)] {
                const auto live = alive.lock();
                if (!live || !*live) return;
                if (const auto it = listeners_.find(id); it != listeners_.end()) (*it->second.call)();
            },
            Qt::QueuedConnection);
    }
}

void WindowBridge::invoke(const char* method, engine::EncodableValue arguments, bool withTimeout, Answer onAnswer) {
    if (disposed_) {
        if (onAnswer) onAnswer(nullptr);
        return;
    }
    struct Pending {
        bool settled = false;
        std::unique_ptr<platform::OneShotTimer> timeout;
        Answer onAnswer;
    };
    auto pending = std::make_shared<Pending>();
    pending->onAnswer = std::move(onAnswer);
    const QString name = QString::fromLatin1(method);
    if (withTimeout) {
        // The timer belongs to `Pending`, so its callback holds only a weak pointer; a shared one
        // would make a cycle that keeps both alive. The response callback below holds the shared
        // one.
        pending->timeout = timers_.start(kCallTimeout, [weak = std::weak_ptr<Pending>(pending)] {
            const auto live = weak.lock();
            if (!live || live->settled) return;
            live->settled = true;
            if (live->onAnswer) live->onAnswer(nullptr);
        });
    }
    channel_.invokeMethod(name, arguments, [pending, name](const engine::MethodResponse& response) {
        // Whichever of response and time-out comes first sets `settled`, and the other returns
        // without a second answer. A response after 700 ms finds that the null answer was already
        // given at 600 ms.
        if (pending->settled) return;
        pending->settled = true;
        pending->timeout.reset();
        if (response.isError()) {
            qDebug().noquote() << QStringLiteral("zivo/window %1 failed: %2").arg(name, response.errorMessage());
        }
        if (pending->onAnswer) pending->onAnswer(response.isSuccess() ? &response : nullptr);
    });
}

void WindowBridge::setShape(std::vector<double> points) {
    if (disposed_ || points.size() < 6) return;
    pendingShape_ = std::move(points);
    pendingInset_ = 2.0;
    // With no timer running the outline goes out now; otherwise it waits in the slot. Outlines at
    // 0, 10 and 20 ms lead to two sends: the first at 0 and the third at about 34 ms.
    if (!shapeTimer_) sendPendingShape();
}

void WindowBridge::sendPendingShape() {
    if (!pendingShape_) return;
    std::vector<double> points = std::move(*pendingShape_);
    pendingShape_.reset();
    invoke(channel::host_method::kSetShape,
           engine::EncodableMap{{channel::key::kPoints, std::move(points)}, {channel::key::kInset, pendingInset_}},
           false);
    // Started after each send, so the next outline waits out the gap. If nothing is waiting when
    // it fires, no new timer starts and the next outline goes out at once.
    shapeTimer_ = timers_.start(kShapeThrottle, [this] {
        // Released first: the send below may start the next one.
        auto fired = std::move(shapeTimer_);
        sendPendingShape();
    });
}

void WindowBridge::flushShape() {
    if (disposed_) return;
    // Dropping the timer lets a waiting outline go now, and that send starts a fresh one; with
    // nothing waiting, the throttle is simply off.
    shapeTimer_.reset();
    sendPendingShape();
}

void WindowBridge::setButtonRects(std::vector<QRectF> rects) {
    invoke(channel::host_method::kSetButtonRects, channel::ButtonRects{std::move(rects)}.toMap(), false);
}

void WindowBridge::setCanvasSize(QSizeF size, std::function<void(QPointF)> onOffset) {
    invoke(channel::host_method::kSetCanvasSize,
           engine::EncodableMap{{channel::key::kWidth, size.width()}, {channel::key::kHeight, size.height()}}, true,
           [onOffset = std::move(onOffset)](const engine::MethodResponse* response) {
               if (onOffset) onOffset(response ? canvasOffsetFromAnswer(response->value()) : QPointF());
           });
}

void WindowBridge::windowInfo(std::function<void(std::optional<WindowInfo>)> onInfo) {
    invoke(channel::host_method::kWindowInfo, {}, true,
           [onInfo = std::move(onInfo)](const engine::MethodResponse* response) {
               if (!onInfo) return;
               // Null means no usable answer came; a successful answer that is not a map still
               // reaches `onInfo`, as zeros.
               if (response == nullptr) return onInfo(std::nullopt);
               onInfo(windowInfoFromAnswer(response->value()));
           });
}

void WindowBridge::setAlwaysOnTop(bool onTop) {
    invoke(channel::host_method::kSetAlwaysOnTop, onTop, false);
}
void WindowBridge::startDrag() {
    invoke(channel::host_method::kStartDrag, {}, false);
}
void WindowBridge::closing() {
    invoke(channel::host_method::kClosing, {}, false);
}
void WindowBridge::hideWindow() {
    invoke(channel::host_method::kHideWindow, {}, false);
}

}  // namespace zivo::window
