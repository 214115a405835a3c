#pragma once

#include "channels/window_channel.h"
#include "engine/encodable_value.h"

#include <QString>

#include <optional>
#include <vector>

namespace zivo::host::window_arguments {

inline constexpr double defaultInset = 2;
inline constexpr double maxInset = 40;
inline constexpr std::size_t maxOutlineValues = 8000;  // 4000 points
inline const QString badArgsCode = QString::fromLatin1(channels::window::kBadArgsCode);
inline const QString badCanvasSizeMessage = QStringLiteral("setCanvasSize needs positive width and height");

struct Shape {
    std::vector<double> values;  // x0, y0, x1, y1, ... before conversion to points
    double inset = defaultInset;
};

// Never fails: a malformed outline is empty, a malformed inset is the default.
Shape readShape(const engine::EncodableValue& arguments);

struct CanvasSize {
    double width = 0;
    double height = 0;
};

// Nothing unless width and height are both finite numbers above zero.
std::optional<CanvasSize> readCanvasSize(const engine::EncodableValue& arguments);

// A Boolean, or a number that is true when non-zero; anything else is false.
bool readAlwaysOnTop(const engine::EncodableValue& argument);

}  // namespace zivo::host::window_arguments
