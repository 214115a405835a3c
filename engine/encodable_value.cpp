/*
 * Implements the insertion-ordered map and the bool and number readers of a channel value. The map
 * keeps keys and values in two parallel vectors, where index i joins a key to its value, so both
 * must grow together. Lookups scan from the front, which is why the first of two equal keys is the
 * one found.
 */
#include "engine/encodable_value.h"

namespace zivo::engine {

EncodableMap::EncodableMap(std::initializer_list<std::pair<QString, EncodableValue>> entries) {
    // Going through set merges repeated keys: a=1, b=2, a=3 gives a=3, b=2, with a still first.
    for (const auto& [key, value] : entries) {
        set(EncodableValue(key), value);
    }
}

void EncodableMap::set(EncodableValue key, EncodableValue value) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        // Equality includes the kind, so an Int32 1 and an Int64 1 are different keys.
        if (keys_[i] == key) {
            values_[i] = std::move(value);
            return;
        }
    }
    keys_.push_back(std::move(key));
    values_.push_back(std::move(value));
}

void EncodableMap::append(EncodableValue key, EncodableValue value) {
    keys_.push_back(std::move(key));
    values_.push_back(std::move(value));
}

const EncodableValue* EncodableMap::find(const EncodableValue& key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) {
            // Points into the vector, so a later set or append that adds an entry may leave it
            // dangling.
            return &values_[i];
        }
    }
    return nullptr;
}

const EncodableValue* EncodableMap::find(const QString& key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        // Keys that are not strings are skipped, and no temporary EncodableValue is built for the
        // comparison.
        const QString* s = keys_[i].asString();
        if (s != nullptr && *s == key) {
            return &values_[i];
        }
    }
    return nullptr;
}

bool EncodableMap::operator==(const EncodableMap& other) const {
    // Order counts: the same entries inserted in another order compare unequal.
    return keys_ == other.keys_ && values_ == other.values_;
}

std::optional<bool> EncodableValue::asBool() const {
    if (const bool* b = std::get_if<bool>(&storage_)) {
        return *b;
    }
    return std::nullopt;
}

std::optional<double> EncodableValue::asNumber() const {
    switch (kind()) {
        case Kind::Int32:
            return static_cast<double>(std::get<std::int32_t>(storage_));
        case Kind::Int64:
            // Beyond 2^53 a double cannot hold every integer: 9007199254740993 reads as
            // 9007199254740992.
            return static_cast<double>(std::get<std::int64_t>(storage_));
        case Kind::Float64:
            return std::get<double>(storage_);
        default:
            return std::nullopt;
    }
}

const char* kindName(EncodableValue::Kind kind) {
    switch (kind) {
        case EncodableValue::Kind::Null:
            return "null";
        case EncodableValue::Kind::Bool:
            return "bool";
        case EncodableValue::Kind::Int32:
            return "int32";
        case EncodableValue::Kind::Int64:
            return "int64";
        case EncodableValue::Kind::Float64:
            return "float64";
        case EncodableValue::Kind::String:
            return "string";
        case EncodableValue::Kind::ByteList:
            return "byte list";
        case EncodableValue::Kind::Int32List:
            return "int32 list";
        case EncodableValue::Kind::Int64List:
            return "int64 list";
        case EncodableValue::Kind::Float32List:
            return "float32 list";
        case EncodableValue::Kind::Float64List:
            return "float64 list";
        case EncodableValue::Kind::List:
            return "list";
        case EncodableValue::Kind::Map:
            return "map";
    }
    // Reached only by a value outside the enum.
    return "unknown";
}

}  // namespace zivo::engine
