/*
 * Reads values out of JSON that may hold anything, and turns JSON into one line of text. The
 * readers test a value's type before taking it, because the library throws on a mismatched get; a
 * wrong type gives an empty string, nothing, null or false instead. The member readers build on
 * one lookup, so a missing member and a mistyped one end the same way.
 */
#include "app/base/json_value.h"

#include <cmath>
#include <limits>

namespace zivo::json {

QString toQString(const Json& text) {
    if (!text.is_string()) return {};
    const auto& s = text.get_ref<const std::string&>();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

Json fromQString(const QString& text) {
    // Lone surrogates cannot be written as UTF-8; toUtf8 replaces them, so the
    // result always dumps cleanly.
    const QByteArray utf8 = text.toUtf8();
    return Json(std::string(utf8.constData(), size_t(utf8.size())));
}

std::optional<qint64> truncatedInteger(const Json& value) {
    // is_number_integer is also true for unsigned values, so those go first.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
    }
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) {
        // NaN needs its own test, since it fails both comparisons below and would reach the cast.
        // Infinities are caught by the clamps.
        const double d = std::trunc(value.get<double>());
        if (std::isnan(d)) return std::nullopt;
        // The bound is 2^63, one past the largest qint64; casting a double that large is
        // undefined, so it is clamped first.
        if (d >= 9.2233720368547758e18) return std::numeric_limits<qint64>::max();
        if (d <= -9.2233720368547758e18) return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    return std::nullopt;
}

// 2.9 gives 2, -2.9 gives -2, and 3000000000 gives 2147483647.
std::optional<int> truncatedInt(const Json& value) {
    const auto n = truncatedInteger(value);
    if (!n) return std::nullopt;
    if (*n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (*n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(*n);
}

namespace {

void writeOneLine(const Json& value, std::string& out) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += ", ";
            first = false;
            // Dumping the key as a JSON string quotes and escapes it; the replace handler keeps
            // invalid UTF-8 from throwing.
            out += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
            out += ": ";
            writeOneLine(item, out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += ", ";
            first = false;
            writeOneLine(item, out);
        }
        out += ']';
    } else {
        out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

}  // namespace

QString oneLine(const Json& value) {
    std::string out;
    writeOneLine(value, out);
    return QString::fromStdString(out);
}

// The result refers into `map` or to the shared null, so it must not outlive `map`.
const Json& member(const Json& map, const char* name) {
    static const Json none;
    if (!map.is_object()) return none;
    const auto it = map.find(name);
    return it == map.end() ? none : *it;
}

QString memberText(const Json& map, const char* name) {
    const Json& value = member(map, name);
    return value.is_string() ? toQString(value) : QString();
}

bool memberIsTrue(const Json& map, const char* name) {
    const Json& value = member(map, name);
    return value.is_boolean() && value.get<bool>();
}

}  // namespace zivo::json
