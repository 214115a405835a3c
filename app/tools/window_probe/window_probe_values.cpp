/*
 * Reads the window probe's text and JSON arguments into typed values, and turns results back into
 * JSON or a PNG file. The parsers return an empty optional for input they refuse, so a caller can
 * tell a failure from a value. For probes that draw, ensureWidgetsApp sets up the application and
 * its font first.
 */
#include "app/tools/window_probe/window_probe_values.h"

#include "app/ui/fonts.h"

#include <QApplication>
#include <QImage>

#include <cmath>
#include <limits>

namespace zivo::probe {

std::optional<double> parseNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<QSizeF> parseSize(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) return std::nullopt;
    const auto w = parseNumber(parts[0]), h = parseNumber(parts[1]);
    // The two empty checks come first, so the values are read only when both parsed. "800,0" fails
    // on its height.
    if (!w || !h || !(*w > 0) || !(*h > 0)) return std::nullopt;
    return QSizeF(*w, *h);
}

std::optional<window::ZivoVoiceState> parseVoiceState(const QString& text) {
    using window::ZivoVoiceState;
    const std::pair<const char*, ZivoVoiceState> names[] = {
        {"idle", ZivoVoiceState::idle},
        {"listening", ZivoVoiceState::listening},
        {"processing", ZivoVoiceState::processing},
        {"speaking", ZivoVoiceState::speaking},
        {"done", ZivoVoiceState::done},
        {"failed", ZivoVoiceState::failed},
    };
    // The match is exact, case included: "Idle" finds nothing.
    for (const auto& [name, state] : names) {
        if (text == QLatin1String(name)) return state;
    }
    return std::nullopt;
}

std::optional<window::Lobe> lobeFromJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    const auto field = [&](const char* key) {
        const auto it = json.find(key);
        return it != json.end() && it->is_number() ? it->get<double>() : std::numeric_limits<double>::quiet_NaN();
    };
    return window::Lobe{{field("cx"), field("cy")}, field("rx"), field("ry"), field("n")};
}

std::optional<std::vector<window::Lobe>> parseLobes(const QString& text) {
    // With exceptions turned off, malformed text gives a discarded value, which is no array and so
    // ends in none.
    const Json json = Json::parse(text.toStdString(), nullptr, false);
    if (!json.is_array()) return std::nullopt;
    std::vector<window::Lobe> lobes;
    // One item that is no object refuses the whole list, while "[]" gives an empty list rather
    // than none.
    for (const Json& item : json) {
        const auto lobe = lobeFromJson(item);
        if (!lobe) return std::nullopt;
        lobes.push_back(*lobe);
    }
    return lobes;
}

// Works down through nested lists and maps by calling itself. Whole numbers become floating point
// too, so integers beyond 2^53 may lose their last digits.
engine::EncodableValue encodableFromJson(const Json& json) {
    if (json.is_boolean()) return json.get<bool>();
    if (json.is_number()) return json.get<double>();
    if (json.is_string()) return QString::fromStdString(json.get<std::string>());
    if (json.is_array()) {
        engine::EncodableList list;
        for (const Json& item : json) list.push_back(encodableFromJson(item));
        return list;
    }
    if (json.is_object()) {
        engine::EncodableMap map;
        for (const auto& [key, value] : json.items()) map.set(QString::fromStdString(key), encodableFromJson(value));
        return map;
    }
    // JSON null ends here, as a default-constructed value.
    return {};
}

Json pointJson(QPointF p) {
    return Json::array({p.x(), p.y()});
}
// The four edges, not a width and height: a 30 x 40 rectangle at (10, 20) gives [10, 20, 40, 60].
Json rectJson(const QRectF& r) {
    return Json::array({r.left(), r.top(), r.right(), r.bottom()});
}
Json lobeJson(const window::Lobe& lobe) {
    return {{"cx", lobe.centre.x()}, {"cy", lobe.centre.y()}, {"rx", lobe.rx}, {"ry", lobe.ry}, {"n", lobe.n}};
}

void ensureWidgetsApp() {
    // An application that already exists is kept as it is, and the font is not loaded here.
    if (QCoreApplication::instance()) return;
    // Qt reads the variable while the application is constructed, so it has to be set before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "window-probe";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // Qt's font database needs the application, so the font comes after it.
    ui::loadZivoRoundedFont();
}

std::optional<Json> savePng(const QImage& image, const QString& out) {
    // The format is fixed, so the file holds a PNG whatever its extension says.
    if (!image.save(out, "PNG")) return std::nullopt;
    return Json{{"out", out.toStdString()}, {"width", image.width()}, {"height", image.height()}};
}

}  // namespace zivo::probe
