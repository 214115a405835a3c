/*
 * Turns the arguments of `zivo/window` calls into plain values and back into maps. Each reader
 * looks its fields up under the shared keys, settles missing or wrongly typed ones on the spot,
 * and hands on values already in range. Each toMap writes under the keys its reader uses, so the
 * two must change together.
 */
#include "channels/window_payloads.h"

#include "channels/channel_values.h"

#include <algorithm>
#include <cmath>

namespace zivo::channels::window {

using engine::EncodableMap;
using engine::EncodableValue;

using values::mapOrEmpty;

namespace {

// All or nothing: coordinates come in x, y pairs, so dropping one bad item would shift all that
// follow. With 1, "a", 3, 4 the result is empty, not 1, 3, 4.
std::vector<double> readOutline(const EncodableValue* points) {
    if (points == nullptr) {
        return {};
    }
    if (const auto* floats = points->asFloat64List()) {
        return *floats;
    }
    if (const auto* list = points->asList()) {
        std::vector<double> values;
        values.reserve(list->size());
        for (const auto& item : *list) {
            const auto number = item.asNumber();
            if (!number) {
                return {};  // a list that is not all numbers counts as no outline
            }
            values.push_back(*number);
        }
        return values;
    }
    // Other typed lists (32-bit floats, integers, bytes) and other values.
    return {};
}

}  // namespace

Shape Shape::fromValue(const EncodableValue& arguments) {
    const EncodableMap& map = mapOrEmpty(arguments);
    Shape shape;
    shape.values = readOutline(map.find(QLatin1String(key::kPoints)));
    // The limit is even, so the cut falls between two points and never splits a pair.
    if (shape.values.size() > kMaxOutlineValues) {
        shape.values.resize(kMaxOutlineValues);
    }
    if (const EncodableValue* inset = map.find(QLatin1String(key::kInset))) {
        const auto number = inset->asNumber();
        // Tested before clamping, because std::clamp hands NaN back unchanged. So 100 becomes 40
        // and -3 becomes 0, while infinity keeps the default of 2.
        if (number && std::isfinite(*number)) {
            shape.inset = std::clamp(*number, 0.0, kMaxInset);
        }
    }
    return shape;
}

ButtonRects ButtonRects::fromValue(const EncodableValue& arguments) {
    return ButtonRects{values::rectsField(mapOrEmpty(arguments), key::kRects)};
}

std::optional<CanvasSize> CanvasSize::fromValue(const EncodableValue& arguments) {
    const EncodableMap& map = mapOrEmpty(arguments);
    const EncodableValue* w = map.find(QLatin1String(key::kWidth));
    const EncodableValue* h = map.find(QLatin1String(key::kHeight));
    if (w == nullptr || h == nullptr) {
        return std::nullopt;
    }
    // A value that is not a number becomes 0 and is then refused by the test for sizes above zero.
    const double width = w->asNumber().value_or(0);
    const double height = h->asNumber().value_or(0);
    // NaN fails both comparisons, infinity the finiteness test.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        return std::nullopt;
    }
    return CanvasSize{width, height};
}

bool alwaysOnTopFromValue(const EncodableValue& argument) {
    if (const auto b = argument.asBool()) {
        return *b;
    }
    if (const auto n = argument.asNumber()) {
        return *n != 0;
    }
    return false;
}

EncodableMap Shape::toMap() const {
    return EncodableMap{{key::kPoints, values}, {key::kInset, inset}};
}

EncodableMap ButtonRects::toMap() const {
    return EncodableMap{{key::kRects, values::rectList(rects)}};
}

EncodableMap CanvasSize::toMap() const {
    return EncodableMap{{key::kWidth, width}, {key::kHeight, height}};
}

// Has no reader beside it: this answer is only written here.
EncodableMap CanvasMoved::toMap() const {
    return EncodableMap{{key::kDx, dx}, {key::kDy, dy}};
}

}  // namespace zivo::channels::window
