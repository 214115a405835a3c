/*
 * Converts channel values to JSON and back by walking lists and maps recursively. The round trip
 * does not keep every type: typed lists come back as plain lists, and all integers come back as
 * 64-bit.
 */
#include "testing/channels/encodable_json.h"

#include <type_traits>

namespace zivo::testing {

Json toJson(const engine::EncodableValue& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, QString>) {
                return v.toStdString();
            } else if constexpr (std::is_same_v<T, engine::EncodableList>) {
                // Starting from an explicit array keeps an empty list as [] rather than null.
                Json out = Json::array();
                for (const engine::EncodableValue& item : v) out.push_back(toJson(item));
                return out;
            } else if constexpr (std::is_same_v<T, engine::EncodableMap>) {
                Json out = Json::object();
                for (std::size_t i = 0; i < v.size(); ++i) {
                    const QString* key = v.keyAt(i).asString();
                    // JSON keys must be strings, so any other key becomes "?". Several such keys
                    // in one map share that entry, and the last one wins.
                    out[key != nullptr ? key->toStdString() : std::string("?")] = toJson(v.valueAt(i));
                }
                return out;
            } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T>) {
                return v;
            } else {
                // What remains are the typed lists, whose elements are copied one by one.
                Json out = Json::array();
                for (const auto& item : v) out.push_back(item);
                return out;
            }
        },
        value.storage());
}

engine::EncodableValue fromJson(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    // Integers must be tested before numbers in general, which include them: 3 becomes an integer
    // and 3.0 a double.
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_array()) {
        engine::EncodableList out;
        for (const Json& item : value) out.push_back(fromJson(item));
        return out;
    }
    if (value.is_object()) {
        engine::EncodableMap out;
        for (const auto& [key, item] : value.items()) out.set(QString::fromStdString(key), fromJson(item));
        return out;
    }
    // JSON null ends up here and gives a default-constructed value.
    return {};
}

}  // namespace zivo::testing
