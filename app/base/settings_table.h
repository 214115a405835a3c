#pragma once

#include "app/base/clock_time.h"
#include "app/base/json_value.h"

#include <QMap>
#include <QString>

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace zivo {

// A settings object kept as a plain struct of fields with defaults, written to
// and read from a JSON map through one table of rows (key, field, the matching
// change), so a field cannot be written under one key and read under another.

// How one field is written and read. Chosen by exact type (no conversions), so
// a field of a new type fails to compile until its row names a codec. decode
// gets the key's value (null when absent) and leaves the target, which holds
// the default, alone when the value is unusable; false fails the whole document.
template <typename T>
struct SettingCodec;

template <>
struct SettingCodec<bool> {
    static Json encode(bool value) { return value; }
    static bool decode(const Json* v, bool& target, const char*, QString*) {
        if (v && v->is_boolean()) target = v->get<bool>();
        return true;
    }
};

template <>
struct SettingCodec<double> {
    static Json encode(double value) { return value; }
    static bool decode(const Json* v, double& target, const char*, QString*) {
        if (v && v->is_number()) target = v->get<double>();
        return true;
    }
};

template <>
struct SettingCodec<int> {
    static Json encode(int value) { return value; }
    static bool decode(const Json* v, int& target, const char*, QString*) {
        if (v) target = json::truncatedInt(*v).value_or(target);
        return true;
    }
};

// Empty text would leave a name blank, so it keeps the default.
template <>
struct SettingCodec<QString> {
    static Json encode(const QString& value) { return json::fromQString(value); }
    static bool decode(const Json* v, QString& target, const char*, QString*) {
        if (v && v->is_string() && !v->get_ref<const std::string&>().empty()) target = json::toQString(*v);
        return true;
    }
};

// Anything but text (null included) means none.
template <>
struct SettingCodec<std::optional<QString>> {
    static Json encode(const std::optional<QString>& value) {
        return value ? json::fromQString(*value) : Json(nullptr);
    }
    static bool decode(const Json* v, std::optional<QString>& target, const char*, QString*) {
        if (v && v->is_string()) target = json::toQString(*v);
        return true;
    }
};

// Entries that are not text are dropped one by one rather than the whole map.
template <>
struct SettingCodec<QMap<QString, QString>> {
    static Json encode(const QMap<QString, QString>& value) {
        Json out = Json::object();
        for (auto it = value.cbegin(); it != value.cend(); ++it) {
            const QByteArray key = it.key().toUtf8();
            out[std::string(key.constData(), size_t(key.size()))] = json::fromQString(it.value());
        }
        return out;
    }
    static bool decode(const Json* v, QMap<QString, QString>& target, const char*, QString*) {
        if (!v || !v->is_object()) return true;
        for (const auto& [key, item] : v->items()) {
            if (item.is_string()) target.insert(QString::fromStdString(key), json::toQString(item));
        }
        return true;
    }
};

template <>
struct SettingCodec<ClockTime> {
    static Json encode(ClockTime value) { return value.toJson(); }
    static bool decode(const Json* v, ClockTime& target, const char*, QString*) {
        if (v) target = ClockTime::parse(*v, target);
        return true;
    }
};

// An enum written by name; `names` is its EnumNames table.
template <typename Enum, const auto& names>
struct NamedEnumCodec {
    static Json encode(Enum value) { return json::fromQString(names.name(value)); }
    static bool decode(const Json* v, Enum& target, const char*, QString*) {
        if (v && v->is_string()) target = names.fromName(json::toQString(*v)).value_or(target);
        return true;
    }
};

// Optional text where null means none but any other non-text fails the
// document: the user typed it, so silently dropping it would lose their data.
struct StrictOptionalText : SettingCodec<std::optional<QString>> {
    static bool decode(const Json* v, std::optional<QString>& target, const char* key, QString* error) {
        if (!v || v->is_null()) return true;
        if (!v->is_string()) {
            if (error) *error = QString::fromLatin1(key) + QStringLiteral(" is not text");
            return false;
        }
        target = json::toQString(*v);
        return true;
    }
};

// Markers for a row whose field a copy does not take from a Changes member of
// the same name.
struct DocumentOnly {};  // no copy can change it
struct ByHand {};        // the object's copy merges it explicitly

// The rows of a settings object whose fields are `Fields` and whose copies
// take a `Changes` (each member an optional of the field's type).
template <typename Fields, typename Changes>
struct SettingsTable {
    template <typename T, typename Change, typename C>
    struct Row {
        using Coder = C;
        const char* key;
        T Fields::*field;
        Change change;
    };

    template <typename Change, typename T>
    static constexpr bool isChangeOf = std::same_as<Change, std::optional<T> Changes::*> ||
                                       std::same_as<Change, DocumentOnly> || std::same_as<Change, ByHand>;

    // A row coded by SettingCodec<T> unless a coder is named.
    template <typename C = void, typename T, typename Change>
    requires isChangeOf<Change, T>
    static constexpr auto row(const char* key, T Fields::*field, Change change) {
        return Row<T, Change, std::conditional_t<std::is_void_v<C>, SettingCodec<T>, C>>{key, field, change};
    }

    // How many rows carry the marker instead of a change.
    template <typename Marker, typename Rows>
    static constexpr std::size_t rowsMarked(const Rows& rows) {
        return std::apply(
            [](const auto&... r) { return (std::size_t(std::is_same_v<decltype(r.change), Marker>) + ...); }, rows);
    }

    // Every row's key and encoded field, in row order.
    template <typename Rows>
    static Json write(const Rows& rows, const Fields& fields) {
        Json out = Json::object();
        std::apply(
            [&](const auto&... r) {
                ((out[r.key] = std::remove_cvref_t<decltype(r)>::Coder::encode(fields.*r.field)), ...);
            },
            rows);
        return out;
    }

    // Rows are read in row order and the first failure stops the read. A map
    // missing a key leaves that field's default.
    template <typename Rows>
    static bool read(const Rows& rows, const Json& map, Fields& fields, QString* error) {
        return std::apply(
            [&](const auto&... r) {
                return (std::remove_cvref_t<decltype(r)>::Coder::decode(valueAt(map, r.key), fields.*r.field, r.key,
                                                                        error) &&
                        ...);
            },
            rows);
    }

    // Takes every change that is set into the fields of its row; rows marked
    // DocumentOnly or ByHand are left alone.
    template <typename Rows>
    static void applyChanges(const Rows& rows, const Changes& changes, Fields& fields) {
        std::apply(
            [&](const auto&... r) {
                (
                    [&] {
                        if constexpr (std::is_member_object_pointer_v<decltype(r.change)>) {
                            if (const auto& change = changes.*r.change) fields.*r.field = *change;
                        }
                    }(),
                    ...);
            },
            rows);
    }

private:
    static const Json* valueAt(const Json& map, const char* key) {
        if (!map.is_object()) return nullptr;
        const auto it = map.find(key);
        return it == map.end() ? nullptr : &*it;
    }
};

namespace settings_detail {

struct AnyMember {
    template <typename T>
    operator T() const;
};

template <typename T, std::size_t... I>
constexpr bool initializableFrom(std::index_sequence<I...>) {
    return requires {
        T{(void(I), AnyMember{})...};
    };
}

}  // namespace settings_detail

// The number of members of an aggregate, so a table can be checked to cover
// them all: a field left out of the table would silently vanish from the
// document and from equality.
template <typename T, std::size_t n = 0>
constexpr std::size_t memberCount() {
    if constexpr (settings_detail::initializableFrom<T>(std::make_index_sequence<n + 1>{}))
        return memberCount<T, n + 1>();
    else
        return n;
}

}  // namespace zivo
