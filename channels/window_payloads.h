#pragma once

#include "channels/window_channel.h"
#include "engine/encodable_value.h"

#include <QRectF>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// The messages of `zivo/window` as values of their own, each with its
// conversion to and from the channel's map. Readers never fail.
namespace zivo::channels::window {

inline constexpr double kDefaultInset = 2;
inline constexpr double kMaxInset = 40;
inline constexpr std::size_t kMaxOutlineValues = 8000;  // 4000 points
inline constexpr const char* kBadCanvasSizeMessage = "setCanvasSize needs positive width and height";

// setShape: the outline as x0, y0, x1, y1, ... and its tolerance band. A
// malformed outline reads as empty, a malformed inset as the default; the
// outline is cut at its limit and the inset clamped to its range.
struct Shape {
    std::vector<double> values;
    double inset = kDefaultInset;

    static Shape fromValue(const engine::EncodableValue& arguments);
    engine::EncodableMap toMap() const;
    bool operator==(const Shape&) const = default;
};

// setButtonRects: where the window's own buttons are, in canvas points; only
// complete rectangles count, in their order.
struct ButtonRects {
    std::vector<QRectF> rects;

    static ButtonRects fromValue(const engine::EncodableValue& arguments);
    engine::EncodableMap toMap() const;
    bool operator==(const ButtonRects&) const = default;
};

// setCanvasSize: nothing unless width and height are both finite numbers above zero.
struct CanvasSize {
    double width = 0;
    double height = 0;

    static std::optional<CanvasSize> fromValue(const engine::EncodableValue& arguments);
    engine::EncodableMap toMap() const;
    bool operator==(const CanvasSize&) const = default;
};

// setCanvasSize's answer: how far the canvas moved.
struct CanvasMoved {
    double dx = 0;
    double dy = 0;

    engine::EncodableMap toMap() const;
    bool operator==(const CanvasMoved&) const = default;
};

// setAlwaysOnTop's argument: a Boolean, or a number that is true when
// non-zero; anything else is false.
bool alwaysOnTopFromValue(const engine::EncodableValue& argument);

}  // namespace zivo::channels::window
