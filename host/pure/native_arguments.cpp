/*
 * Reads typed values out of the encoded argument maps of the native channel. The readers look a
 * key up with find, test the kind of the value, and answer a default, nothing or a shorter list
 * when it does not fit, so a malformed message is not reported as an error here. Larger readers
 * build on smaller ones: readRects and readPanelHome go through readRect, which goes through
 * readNumber. The only state is two constant empty containers.
 */
#include "host/pure/native_arguments.h"
#include "channels/native_channel.h"

#include <cmath>
#include <limits>

namespace zivo::host::native_arguments {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
namespace key = channels::native::key;

namespace {

// Milliseconds past which a date-time is out of range (well beyond year 9999).
constexpr double maxDueMs = 253402300800000.0;

// Callers take null to mean that the key is absent.
const EncodableValue* find(const EncodableMap& map, const char* name) {
    return map.find(QLatin1String(name));
}

// A missing value and one that is not a list both give the static empty list, so callers can loop
// without a check and the reference stays valid after the return.
const EncodableList& listOrEmpty(const EncodableValue* value) {
    static const EncodableList empty;
    const EncodableList* list = value != nullptr ? value->asList() : nullptr;
    return list != nullptr ? *list : empty;
}

// Gives an identifier one spelling whichever scalar kind it came as: the integer 7 and the text
// "7" both become "7". Lists, maps and other kinds have no text form.
std::optional<QString> textForm(const EncodableValue& value) {
    switch (value.kind()) {
        case EncodableValue::Kind::String:
            return *value.asString();
        case EncodableValue::Kind::Int32:
            return QString::number(std::get<std::int32_t>(value.storage()));
        case EncodableValue::Kind::Int64:
            return QString::number(std::get<std::int64_t>(value.storage()));
        case EncodableValue::Kind::Float64:
            // Seventeen significant digits keep different doubles apart. The format drops trailing
            // zeros, so 2.0 gives "2", as the integer does, while 0.1 gives "0.10000000000000001".
            return QString::number(std::get<double>(value.storage()), 'g', 17);
        case EncodableValue::Kind::Bool:
            return *value.asBool() ? QStringLiteral("true") : QStringLiteral("false");
        default:
            return std::nullopt;
    }
}

}  // namespace

// The result refers to the argument's own map or to the static empty one, so the argument must
// outlive it.
const EncodableMap& mapOrEmpty(const EncodableValue& arguments) {
    static const EncodableMap empty;
    const EncodableMap* map = arguments.asMap();
    return map != nullptr ? *map : empty;
}

bool readBool(const EncodableMap& map, const char* name, bool fallback) {
    const EncodableValue* value = find(map, name);
    const auto flag = value != nullptr ? value->asBool() : std::nullopt;
    return flag.value_or(fallback);
}

std::optional<double> readNumber(const EncodableMap& map, const char* name) {
    const EncodableValue* value = find(map, name);
    return value != nullptr ? value->asNumber() : std::nullopt;
}

// Tests only that the four numbers are there, not their sign or size.
std::optional<ScreenRect> readRect(const EncodableMap& map) {
    const auto x = readNumber(map, key::kX);
    const auto y = readNumber(map, key::kY);
    const auto w = readNumber(map, key::kW);
    const auto h = readNumber(map, key::kH);
    if (!x || !y || !w || !h) {
        return std::nullopt;
    }
    return ScreenRect{*x, *y, *w, *h};
}

std::vector<ScreenRect> readRects(const EncodableMap& map) {
    std::vector<ScreenRect> rects;
    for (const EncodableValue& item : listOrEmpty(find(map, key::kRects))) {
        if (const EncodableMap* entry = item.asMap()) {
            // An incomplete rectangle is skipped, so an index in the result can differ from the
            // one in the list sent.
            if (const auto rect = readRect(*entry)) {
                rects.push_back(*rect);
            }
        }
    }
    return rects;
}

std::optional<panel_geometry::Home> readPanelHome(const EncodableMap& map) {
    const auto id = readNumber(map, key::kDisplayId);
    const auto rect = readRect(map);
    // These tests must come before the cast below, since converting a double outside the range of
    // the target integer is undefined. 3.0 passes as 3; -1, 3.5 and 4294967296 give nothing.
    if (!id || !rect || !std::isfinite(*id) || *id < 0 ||
        *id > static_cast<double>(std::numeric_limits<std::uint32_t>::max()) || std::trunc(*id) != *id) {
        return std::nullopt;
    }
    return panel_geometry::Home{static_cast<std::uint32_t>(*id), *rect};
}

panel_geometry::Anchor readAnchor(const EncodableMap& map) {
    const EncodableValue* value = find(map, key::kAnchor);
    const QString* text = value != nullptr ? value->asString() : nullptr;
    return text != nullptr && *text == QLatin1String("left") ? panel_geometry::Anchor::Left
                                                             : panel_geometry::Anchor::Right;
}

std::vector<ZivoMenuReminder> readMenuReminders(const EncodableMap& map) {
    std::vector<ZivoMenuReminder> reminders;
    for (const EncodableValue& item : listOrEmpty(find(map, key::kReminders))) {
        const EncodableMap* entry = item.asMap();
        if (entry == nullptr) {
            continue;
        }
        const EncodableValue* id = find(*entry, key::kId);
        const EncodableValue* title = find(*entry, key::kTitle);
        const auto idText = id != nullptr ? textForm(*id) : std::nullopt;
        // The title must be text already, unlike the id: an id of 5 is kept as "5", a title of 5
        // drops the entry.
        if (!idText || title == nullptr || title->asString() == nullptr) {
            continue;
        }
        ZivoMenuReminder reminder{*idText, *title->asString(), std::nullopt};
        // The bounds are tested before llround, whose result is unspecified for a number that does
        // not fit. A due time that fails leaves the reminder in the list without one; 1500.4
        // becomes 1500 ms.
        if (const auto due = readNumber(*entry, key::kDue); due && std::isfinite(*due) && std::abs(*due) < maxDueMs) {
            reminder.due = QDateTime::fromMSecsSinceEpoch(std::llround(*due), QTimeZone::utc());
        }
        reminders.push_back(std::move(reminder));
    }
    return reminders;
}

std::vector<QString> readMenuItems(const EncodableMap& map) {
    std::vector<QString> items;
    for (const EncodableValue& item : listOrEmpty(find(map, key::kItems))) {
        const QString* text = item.asString();
        // For "A", 5, "B" the result is "A", "", "B", and "B" keeps index 2.
        items.push_back(text != nullptr ? *text : QString());
    }
    return items;
}

}  // namespace zivo::host::native_arguments
