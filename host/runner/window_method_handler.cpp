/*
 * Answers the app's calls on `zivo/window` by turning each into a read or change of the main
 * window. setUpWindowChannel() installs the handler, which checks that the window still exists and
 * passes the call to handle(). There the method name picks one branch, the payload types decode
 * the arguments, and the answer is given before handle() returns.
 */
#include "host/runner/window_method_handler.h"
#include "channels/window_channel.h"

#include "channels/window_payloads.h"
#include "host/runner/main_window.h"
#include "host/runner/rules/window_geometry.h"

#include <QPointer>

namespace zivo::host {

using engine::EncodableMap;
using engine::MethodCall;
using engine::MethodResult;
namespace method = channels::window::host_method;
namespace key = channels::window::key;

namespace {

// Every path answers `result` exactly once, and a new branch must do the same. `result` is only
// borrowed, so it cannot be kept for a later answer.
void handle(MainWindow& window, const MethodCall& call, MethodResult& result) {
    // The local `method` and the namespace alias `method` live side by side: a name before `::` is
    // looked up without regard to variables.
    const QString& method = call.method;
    if (method == QLatin1String(method::kSetShape)) {
        const channels::window::Shape shape = channels::window::Shape::fromValue(call.arguments);
        window.setShape(window_geometry::points(shape.values), shape.inset);
        result.success();
    } else if (method == QLatin1String(method::kSetButtonRects)) {
        window.setButtonRects(screenRects(channels::window::ButtonRects::fromValue(call.arguments).rects));
        result.success();
    } else if (method == QLatin1String(method::kStartDrag)) {
        window.startDrag();
        result.success();
    } else if (method == QLatin1String(method::kSetCanvasSize)) {
        const auto size = channels::window::CanvasSize::fromValue(call.arguments);
        // Refused before the window is touched, so a bad size changes neither the frame nor the
        // outline.
        if (!size) {
            result.error(QString::fromLatin1(channels::window::kBadArgsCode),
                         QString::fromLatin1(channels::window::kBadCanvasSizeMessage));
            return;
        }
        const ScreenRect current = window.frameRect();
        const ScreenRect visible = window.visibleFrameFor(current);
        const auto canvas = window_geometry::canvasFrame(current, size->width, size->height, visible);
        // The outline stays where it is on screen until the app sends the next one.
        if (window.shapePoints() && !window.shapePoints()->empty()) {
            // The shift is the old origin minus the new one. If the window goes from x 0 to x 100,
            // the outline moves by -100: a point at 300 becomes 200 and is still at 300 on screen.
            window.moveShape(current.x - canvas.frame.x, current.y - canvas.frame.y);
        }
        window.setFrameRect(canvas.frame);
        // Tells the app how far its canvas moved, so that it can place its content to match.
        result.success(channels::window::CanvasMoved{canvas.dx, canvas.dy}.toMap());
    } else if (method == QLatin1String(method::kSetAlwaysOnTop)) {
        window.setWantsFloating(channels::window::alwaysOnTopFromValue(call.arguments));
        result.success();
    } else if (method == QLatin1String(method::kClosing)) {
        window.beginClosing();
        result.success();
    } else if (method == QLatin1String(method::kHideWindow)) {
        // Hides only while the window is closing; at any other time the call succeeds and changes
        // nothing.
        if (window.closing()) {
            window.hideNow();
        }
        result.success();
    } else if (method == QLatin1String(method::kWindowInfo)) {
        const ScreenRect frame = window.frameRect();
        // The visible area belongs to the place where the window is now, so it is worked out from
        // the current frame at each call.
        const ScreenRect visible = window.visibleFrameFor(frame);
        result.success(EncodableMap{{key::kWidth, frame.width},
                                    {key::kHeight, frame.height},
                                    {key::kAlwaysOnTop, window.wantsFloating()},
                                    {key::kVisibleWidth, visible.width},
                                    {key::kVisibleHeight, visible.height}});
    } else {
        result.notImplemented();
    }
}

}  // namespace

std::unique_ptr<engine::MethodChannel> setUpWindowChannel(MainWindow& window, engine::MessengerEnd& messenger) {
    auto channel = std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(channels::window::kName));
    // The channel goes to the caller and may outlive the window. QPointer turns null when the
    // window is destroyed, where a plain reference would dangle.
    QPointer<MainWindow> weak(&window);
    channel->setMethodCallHandler([weak](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        if (!weak) {
            result->success();
            return;
        }
        handle(*weak, call, *result);
    });
    return channel;
}

}  // namespace zivo::host
