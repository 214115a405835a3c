/*
 * Turns the app's method calls into calls on the window controls. A call enters through the
 * channel's handler, `dispatch` finds its row by name, and the row's member function decodes the
 * arguments, acts on the window and answers. No handler keeps state here; what lasts between
 * calls, such as whether closing has begun, lives behind `window_`.
 */
#include "host/services/window/zivo_window.h"

#include "channels/window_channel.h"
#include "channels/window_payloads.h"

namespace zivo::host {

using engine::EncodableMap;
using engine::EncodableValue;
using engine::MethodResult;
namespace method = channels::window::host_method;
namespace key = channels::window::key;

ZivoWindow::ZivoWindow(engine::MessengerEnd& messenger, WindowControls& window)
    : window_(window), channel_(messenger, QString::fromLatin1(channels::window::kName)) {
    // The lambda owns the result and lends it out by reference, so it is destroyed when `dispatch`
    // returns. A handler therefore has to answer before it returns and must not keep the reference
    // for later.
    channel_.setMethodCallHandler(
        [this](const engine::MethodCall& call, std::unique_ptr<MethodResult> result) { dispatch(call, *result); });
}

const std::vector<ZivoWindow::Row>& ZivoWindow::table() {
    // Built on the first call and shared by all instances, which works because a row holds a
    // member pointer and no object. A new method needs a row here as well as its handler.
    static const std::vector<Row> rows{
        {method::kSetShape, &ZivoWindow::setShape},
        {method::kSetButtonRects, &ZivoWindow::setButtonRects},
        {method::kStartDrag, &ZivoWindow::startDrag},
        {method::kSetCanvasSize, &ZivoWindow::setCanvasSize},
        {method::kSetAlwaysOnTop, &ZivoWindow::setAlwaysOnTop},
        {method::kClosing, &ZivoWindow::closing},
        {method::kHideWindow, &ZivoWindow::hideWindow},
        {method::kWindowInfo, &ZivoWindow::windowInfo},
    };
    return rows;
}

void ZivoWindow::dispatch(const engine::MethodCall& call, MethodResult& result) {
    for (const Row& row : table()) {
        // The comparison is exact, case included.
        if (call.method == QLatin1String(row.method)) {
            (this->*row.handler)(call.arguments, result);
            return;
        }
    }
    result.notImplemented();
}

void ZivoWindow::setShape(const EncodableValue& args, MethodResult& result) {
    const channels::window::Shape shape = channels::window::Shape::fromValue(args);
    window_.setShapeValues(shape.values, shape.inset);
    result.success();
}

void ZivoWindow::setButtonRects(const EncodableValue& args, MethodResult& result) {
    window_.setButtonRects(screenRects(channels::window::ButtonRects::fromValue(args).rects));
    result.success();
}

void ZivoWindow::startDrag(const EncodableValue&, MethodResult& result) {
    window_.startDrag();
    result.success();
}

void ZivoWindow::setCanvasSize(const EncodableValue& args, MethodResult& result) {
    const auto size = channels::window::CanvasSize::fromValue(args);
    // Refused before the window is touched, so a bad size leaves the canvas as it was.
    if (!size) {
        result.error(QString::fromLatin1(channels::window::kBadArgsCode),
                     QString::fromLatin1(channels::window::kBadCanvasSizeMessage));
        return;
    }
    // Fitting the canvas may shift it; the reply carries that shift back to the app as dx and dy.
    const WindowControls::CanvasShift shift = window_.fitCanvas(size->width, size->height);
    result.success(channels::window::CanvasMoved{shift.dx, shift.dy}.toMap());
}

void ZivoWindow::setAlwaysOnTop(const EncodableValue& args, MethodResult& result) {
    window_.setWantsFloating(channels::window::alwaysOnTopFromValue(args));
    result.success();
}

void ZivoWindow::closing(const EncodableValue&, MethodResult& result) {
    window_.beginClosing();
    result.success();
}

void ZivoWindow::hideWindow(const EncodableValue&, MethodResult& result) {
    // Takes effect only once closing has begun. An earlier call leaves the window showing and
    // still answers success, so the app cannot tell the two apart from the reply.
    if (window_.closing()) {
        window_.hideNow();
    }
    result.success();
}

void ZivoWindow::windowInfo(const EncodableValue&, MethodResult& result) {
    const ScreenRect frame = window_.frameRect();
    // Derived from the frame just read, so both sizes in the reply describe the same placement.
    // Always-on-top reports what was asked for, not the window's present level.
    const ScreenRect visible = window_.visibleFrameFor(frame);
    result.success(EncodableMap{{key::kWidth, frame.width},
                                {key::kHeight, frame.height},
                                {key::kAlwaysOnTop, window_.wantsFloating()},
                                {key::kVisibleWidth, visible.width},
                                {key::kVisibleHeight, visible.height}});
}

}  // namespace zivo::host
