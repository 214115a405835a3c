/*
 * Converts channel values to JSON and back by recursion, one switch on the kind in each direction.
 * The trip does not keep every type: byte lists and typed number lists become plain arrays and
 * return as general lists, and a 64-bit integer that fits 32 bits returns as a 32-bit one. Both
 * functions are stateless and build a new value on each call.
 */
#include "host/services/desktop/json_values.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

#include <cmath>
#include <limits>

namespace zivo::host::desktop {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

namespace {

// Passing each element through toJson gives a NaN inside a list the same null as a lone NaN, so
// the array keeps its length and positions.
template <typename T>
QJsonArray numbers(const std::vector<T>& values) {
    QJsonArray array;
    for (const T v : values) {
        array.append(toJson(EncodableValue(v)));
    }
    return array;
}

}  // namespace

QJsonValue toJson(const EncodableValue& value) {
    switch (value.kind()) {
        case EncodableValue::Kind::Null:
            return QJsonValue::Null;
        case EncodableValue::Kind::Bool:
            return *value.asBool();
        case EncodableValue::Kind::Int32:
            // Both integer kinds go in as qint64. Going through double would round large values:
            // 9007199254740993 would become 9007199254740992.
            return static_cast<qint64>(std::get<std::int32_t>(value.storage()));
        case EncodableValue::Kind::Int64:
            return static_cast<qint64>(std::get<std::int64_t>(value.storage()));
        case EncodableValue::Kind::Float64: {
            const double d = std::get<double>(value.storage());
            return std::isfinite(d) ? QJsonValue(d) : QJsonValue(QJsonValue::Null);
        }
        case EncodableValue::Kind::String:
            return *value.asString();
        case EncodableValue::Kind::ByteList: {
            QJsonArray array;
            for (const auto b : *value.asByteList()) {
                array.append(static_cast<qint64>(b));
            }
            return array;
        }
        case EncodableValue::Kind::Int32List:
            return numbers(*value.asInt32List());
        case EncodableValue::Kind::Int64List:
            return numbers(*value.asInt64List());
        case EncodableValue::Kind::Float32List: {
            QJsonArray array;
            for (const float f : *value.asFloat32List()) {
                // Widened to double first, so the Float64 case applies its finite check. The
                // widening is exact, which makes the float nearest 0.1 show up as about
                // 0.10000000149.
                array.append(toJson(EncodableValue(static_cast<double>(f))));
            }
            return array;
        }
        case EncodableValue::Kind::Float64List:
            return numbers(*value.asFloat64List());
        case EncodableValue::Kind::List: {
            QJsonArray array;
            for (const auto& item : *value.asList()) {
                array.append(toJson(item));
            }
            return array;
        }
        case EncodableValue::Kind::Map: {
            QJsonObject object;
            const EncodableMap& map = *value.asMap();
            for (std::size_t i = 0; i < map.size(); ++i) {
                if (const QString* key = map.keyAt(i).asString()) {
                    object.insert(*key, toJson(map.valueAt(i)));
                }
            }
            return object;
        }
    }
    // Each case above returns, so this is reached only by a kind that has no case.
    return QJsonValue::Null;
}

EncodableValue fromJson(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return value.toBool();
        case QJsonValue::Double: {
            // The JSON type is Double for whole and fractional numbers alike; the variant's type
            // tells whether the number is held as an integer.
            const QVariant v = value.toVariant();
            if (v.typeId() == QMetaType::LongLong) {
                const qint64 n = v.toLongLong();
                // The smaller type wins when it fits: 2147483647 becomes a 32-bit value,
                // 2147483648 stays 64-bit.
                if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
                    return static_cast<std::int32_t>(n);
                }
                return static_cast<std::int64_t>(n);
            }
            return value.toDouble();
        }
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Array: {
            EncodableList list;
            for (const auto& item : value.toArray()) {
                list.push_back(fromJson(item));
            }
            return list;
        }
        case QJsonValue::Object: {
            EncodableMap map;
            // The named copy matters: toObject returns by value, and begin and end must come from
            // the same object.
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                map.set(it.key(), fromJson(it.value()));
            }
            return map;
        }
        // Null and undefined both become a default-constructed value.
        default:
            return {};
    }
}

}  // namespace zivo::host::desktop
