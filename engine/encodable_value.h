#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace zivo::engine {

class EncodableValue;
using EncodableList = std::vector<EncodableValue>;

// A map that keeps its entries in insertion order: the app and the host agree
// on key order when a message is printed or re-encoded.
class EncodableMap {
public:
    EncodableMap() = default;
    EncodableMap(std::initializer_list<std::pair<QString, EncodableValue>> entries);

    // Replaces the value of an existing equal key in place, else appends.
    void set(EncodableValue key, EncodableValue value);
    // Appends without looking for the key: for decoding, where a lookup per
    // entry would make a large map quadratic. With a repeated key the first wins.
    void append(EncodableValue key, EncodableValue value);
    const EncodableValue* find(const EncodableValue& key) const;
    const EncodableValue* find(const QString& key) const;
    bool contains(const QString& key) const { return find(key) != nullptr; }

    // Defined below, where EncodableValue is complete (clang requires it).
    std::size_t size() const;
    bool empty() const;
    const EncodableValue& keyAt(std::size_t i) const;
    const EncodableValue& valueAt(std::size_t i) const;

    bool operator==(const EncodableMap& other) const;

private:
    std::vector<EncodableValue> keys_;
    std::vector<EncodableValue> values_;
};

// One value of a channel message. Typed lists are kinds of their own: a list
// of 64-bit floats never reads as a list of 32-bit floats or as a plain list.
class EncodableValue {
public:
    enum class Kind {
        Null,
        Bool,
        Int32,
        Int64,
        Float64,
        String,
        ByteList,
        Int32List,
        Int64List,
        Float32List,
        Float64List,
        List,
        Map,
    };

    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, QString,
                                 std::vector<std::uint8_t>, std::vector<std::int32_t>, std::vector<std::int64_t>,
                                 std::vector<float>, std::vector<double>, EncodableList, EncodableMap>;

    EncodableValue() = default;
    EncodableValue(std::nullptr_t) {}
    EncodableValue(bool v) : storage_(v) {}
    EncodableValue(std::int32_t v) : storage_(v) {}
    EncodableValue(std::int64_t v) : storage_(v) {}
    EncodableValue(double v) : storage_(v) {}
    EncodableValue(const char* v) : storage_(QString::fromUtf8(v)) {}
    EncodableValue(QString v) : storage_(std::move(v)) {}
    EncodableValue(std::vector<std::uint8_t> v) : storage_(std::move(v)) {}
    EncodableValue(std::vector<std::int32_t> v) : storage_(std::move(v)) {}
    EncodableValue(std::vector<std::int64_t> v) : storage_(std::move(v)) {}
    EncodableValue(std::vector<float> v) : storage_(std::move(v)) {}
    EncodableValue(std::vector<double> v) : storage_(std::move(v)) {}
    EncodableValue(EncodableList v) : storage_(std::move(v)) {}
    EncodableValue(EncodableMap v) : storage_(std::move(v)) {}

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    const Storage& storage() const { return storage_; }

    // Readers answer nothing for a value of another kind; a bool is never a number.
    std::optional<bool> asBool() const;
    std::optional<double> asNumber() const;  // Int32, Int64 or Float64
    const QString* asString() const { return std::get_if<QString>(&storage_); }
    const EncodableList* asList() const { return std::get_if<EncodableList>(&storage_); }
    const EncodableMap* asMap() const { return std::get_if<EncodableMap>(&storage_); }
    const std::vector<std::uint8_t>* asByteList() const { return std::get_if<std::vector<std::uint8_t>>(&storage_); }
    const std::vector<std::int32_t>* asInt32List() const { return std::get_if<std::vector<std::int32_t>>(&storage_); }
    const std::vector<std::int64_t>* asInt64List() const { return std::get_if<std::vector<std::int64_t>>(&storage_); }
    const std::vector<float>* asFloat32List() const { return std::get_if<std::vector<float>>(&storage_); }
    const std::vector<double>* asFloat64List() const { return std::get_if<std::vector<double>>(&storage_); }

    bool operator==(const EncodableValue& other) const { return storage_ == other.storage_; }

private:
    Storage storage_;
};

const char* kindName(EncodableValue::Kind kind);

inline std::size_t EncodableMap::size() const {
    return keys_.size();
}
inline bool EncodableMap::empty() const {
    return keys_.empty();
}
inline const EncodableValue& EncodableMap::keyAt(std::size_t i) const {
    return keys_[i];
}
inline const EncodableValue& EncodableMap::valueAt(std::size_t i) const {
    return values_[i];
}

}  // namespace zivo::engine
