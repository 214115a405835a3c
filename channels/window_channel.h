#pragma once

// The `zivo/window` channel between the host's main window and the app: its
// name, the methods each side answers and the keys of their arguments and
// answers. Both ends use these names, so the two sides cannot drift apart.
namespace zivo::channels::window {

inline constexpr const char* kName = "zivo/window";

// Methods the host answers.
namespace host_method {
inline constexpr const char* kSetShape = "setShape";
inline constexpr const char* kSetButtonRects = "setButtonRects";
inline constexpr const char* kStartDrag = "startDrag";
inline constexpr const char* kSetCanvasSize = "setCanvasSize";
inline constexpr const char* kSetAlwaysOnTop = "setAlwaysOnTop";
inline constexpr const char* kClosing = "closing";
inline constexpr const char* kHideWindow = "hideWindow";
inline constexpr const char* kWindowInfo = "windowInfo";
}  // namespace host_method

// Methods the app answers: events the host sends.
namespace app_method {
inline constexpr const char* kWindowShown = "windowShown";
inline constexpr const char* kCloseRequested = "closeRequested";
}  // namespace app_method

namespace key {
// setShape: the outline as x0, y0, x1, y1, ... and its tolerance band.
inline constexpr const char* kPoints = "points";
inline constexpr const char* kInset = "inset";
// setButtonRects: the window's own buttons as rectangle maps (x, y, w, h).
inline constexpr const char* kRects = "rects";
// setCanvasSize, and the window's size in windowInfo.
inline constexpr const char* kWidth = "width";
inline constexpr const char* kHeight = "height";
// setCanvasSize answers how far the canvas moved.
inline constexpr const char* kDx = "dx";
inline constexpr const char* kDy = "dy";
// windowInfo.
inline constexpr const char* kAlwaysOnTop = "alwaysOnTop";
inline constexpr const char* kVisibleWidth = "visibleWidth";
inline constexpr const char* kVisibleHeight = "visibleHeight";
}  // namespace key

// The error a malformed argument answers.
inline constexpr const char* kBadArgsCode = "bad-args";

}  // namespace zivo::channels::window
