#pragma once

#include "engine/method_channel.h"
#include "host/services/window/window_controls.h"

#include <memory>
#include <vector>

namespace zivo::host {

// The host's end of `zivo/window`: the app's calls on the main window, each
// a row of the method table, answered at once through the window's
// controls. A malformed canvas size answers `bad-args`; any other method
// name is not implemented. The window invokes the app's `windowShown` and
// `closeRequested` on `channel()`.
class ZivoWindow {
public:
    ZivoWindow(engine::MessengerEnd& messenger, WindowControls& window);
    ZivoWindow(const ZivoWindow&) = delete;
    ZivoWindow& operator=(const ZivoWindow&) = delete;

    engine::MethodChannel& channel() { return channel_; }

private:
    using Handler = void (ZivoWindow::*)(const engine::EncodableValue& args, engine::MethodResult& result);
    struct Row {
        const char* method;
        Handler handler;
    };
    static const std::vector<Row>& table();

    void dispatch(const engine::MethodCall& call, engine::MethodResult& result);
    void setShape(const engine::EncodableValue& args, engine::MethodResult& result);
    void setButtonRects(const engine::EncodableValue& args, engine::MethodResult& result);
    void startDrag(const engine::EncodableValue& args, engine::MethodResult& result);
    void setCanvasSize(const engine::EncodableValue& args, engine::MethodResult& result);
    void setAlwaysOnTop(const engine::EncodableValue& args, engine::MethodResult& result);
    void closing(const engine::EncodableValue& args, engine::MethodResult& result);
    void hideWindow(const engine::EncodableValue& args, engine::MethodResult& result);
    void windowInfo(const engine::EncodableValue& args, engine::MethodResult& result);

    WindowControls& window_;
    engine::MethodChannel channel_;
};

}  // namespace zivo::host
