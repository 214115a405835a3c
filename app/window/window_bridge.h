#pragma once

#include "app/window/window_shell.h"
#include "engine/method_channel.h"
#include "platform/timers/one_shot_timer.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zivo::window {

// What the host's answers mean: a field that is not a number reads as 0, an
// answer that is not a map as all zeros.
QPointF canvasOffsetFromAnswer(const engine::EncodableValue& answer);
WindowInfo windowInfoFromAnswer(const engine::EncodableValue& answer);

// The app's only door to the host's main window on `zivo/window`. It sends
// the outline (at most one per 34 ms, always the newest, the first and the
// last at once), asks for the canvas size and the screen (each answer waited
// for at most 600 ms), and turns the host's `windowShown` and
// `closeRequested` into events delivered on a later turn of the event loop.
// A host without a handler, a channel error or a late answer yields the
// default; nothing here throws.
class WindowBridge final : public WindowShell {
public:
    static constexpr std::chrono::milliseconds kShapeThrottle{34};
    static constexpr std::chrono::milliseconds kCallTimeout{600};

    WindowBridge(engine::MessengerEnd& messenger, platform::TimerSource& timers);
    ~WindowBridge() override;
    WindowBridge(const WindowBridge&) = delete;
    WindowBridge& operator=(const WindowBridge&) = delete;

    // Every listener hears every later event; an id for `cancel`.
    int onWindowShown(std::function<void()> listener);
    int onCloseRequested(std::function<void()> listener);
    void cancel(int id);

    // Outlines of fewer than 3 points are ignored.
    void setShape(std::vector<double> points) override;
    void flushShape() override;
    void setButtonRects(std::vector<QRectF> rects) override;
    void setCanvasSize(QSizeF size, std::function<void(QPointF)> onOffset) override;
    void windowInfo(std::function<void(std::optional<WindowInfo>)> onInfo) override;
    void setAlwaysOnTop(bool onTop);
    void startDrag() override;
    void closing() override;
    void hideWindow() override;

    // Stops everything: the host's calls are answered as not implemented,
    // listeners hear nothing more and every operation returns at once.
    void dispose();

private:
    enum class EventKind { shown, closeRequested };
    using Answer = std::function<void(const engine::MethodResponse*)>;

    int listen(EventKind kind, std::function<void()> listener);
    void deliver(EventKind kind);
    // The answer (none for no answer, a refusal or a time-out) goes to `onAnswer`.
    void invoke(const char* method, engine::EncodableValue arguments, bool withTimeout, Answer onAnswer = {});
    void sendPendingShape();

    engine::MethodChannel channel_;
    platform::TimerSource& timers_;
    QObject context_;  // queued event deliveries die with the bridge
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    struct Listener {
        EventKind kind;
        std::shared_ptr<std::function<void()>> call;
    };
    std::map<int, Listener> listeners_;
    int lastId_ = 0;
    std::optional<std::vector<double>> pendingShape_;
    double pendingInset_ = 2.0;
    std::unique_ptr<platform::OneShotTimer> shapeTimer_;
    bool disposed_ = false;
};

}  // namespace zivo::window
