/*
 * Reads points, sizes and rectangles from comma-separated text and writes a point as JSON. The
 * three parsers share `numbers`, which checks the count and each part, and add their own rule on
 * negative sizes. Text that breaks a rule gives an empty result, leaving the message to the
 * caller.
 */
#include "app/tools/mascot_probe/overlay_values.h"

#include "app/tools/mascot_probe/probe_values.h"

#include <QStringList>

#include <vector>

namespace zivo::probe {

namespace {

// Exactly `count` comma-separated numbers.
std::optional<std::vector<double>> numbers(const QString& text, int count) {
    const QStringList parts = text.split(QLatin1Char(','));
    // Empty parts count as parts, so "1,2," splits into three and is refused as a point.
    if (parts.size() != count) return std::nullopt;
    std::vector<double> out;
    for (const QString& part : parts) {
        const auto value = parseNumber(part);
        if (!value) return std::nullopt;
        out.push_back(*value);
    }
    return out;
}

}  // namespace

std::optional<QPointF> parsePoint(const QString& text) {
    const auto n = numbers(text, 2);
    if (!n) return std::nullopt;
    return QPointF((*n)[0], (*n)[1]);
}

std::optional<QSizeF> parseOverlaySize(const QString& text) {
    const auto n = numbers(text, 2);
    // Zero is allowed: "0,5" is a size, "-1,5" is not.
    if (!n || (*n)[0] < 0 || (*n)[1] < 0) return std::nullopt;
    return QSizeF((*n)[0], (*n)[1]);
}

std::optional<QRectF> parseRect(const QString& text) {
    const auto n = numbers(text, 4);
    if (!n || (*n)[2] < 0 || (*n)[3] < 0) return std::nullopt;
    return QRectF((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
}

Json pointJson(const QPointF& point) {
    return Json{{"x", point.x()}, {"y", point.y()}};
}

}  // namespace zivo::probe
