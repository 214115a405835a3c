#pragma once

#include "app/base/json_value.h"
#include "app/tools/probe/probe_command.h"
#include "app/window/outline/lobe.h"
#include "app/window/voice_state.h"
#include "engine/encodable_value.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace zivo::probe {

// A finite number, else none.
std::optional<double> parseNumber(const QString& text);
// W,H: two numbers above 0.
std::optional<QSizeF> parseSize(const QString& text);
std::optional<window::ZivoVoiceState> parseVoiceState(const QString& text);
// {"cx", "cy", "rx", "ry", "n"}; a missing or non-number field reads as NaN,
// so the geometry's own guards decide.
std::optional<window::Lobe> lobeFromJson(const Json& json);
std::optional<std::vector<window::Lobe>> parseLobes(const QString& text);
// A JSON value as the channel carries it (numbers as 64-bit floats).
engine::EncodableValue encodableFromJson(const Json& json);

Json pointJson(QPointF p);
Json rectJson(const QRectF& r);
Json lobeJson(const window::Lobe& lobe);

// A GUI application (widgets included) on the offscreen platform unless the
// caller chose another, with the rounded font. Never destroyed: the probe
// exits right after drawing.
void ensureWidgetsApp();
// Writes the image; the probe's answer {"out", "width", "height"} (pixels).
std::optional<Json> savePng(const QImage& image, const QString& out);

}  // namespace zivo::probe
