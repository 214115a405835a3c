/*
 * Turns the arguments of native channel messages into plain structs and back. A fromValue starts
 * from an untyped value, looks its fields up by key and replaces what it can't use with a default,
 * while toMap writes the same keys again, so both directions must change together. Optional parts
 * are left out of a written map when they are absent, and the matching reader takes a missing key
 * as none. Numbers are checked or clamped before they are narrowed to an integer type, because
 * such a cast is undefined for a real outside the type's range. Nothing is shared between calls.
 */
#include "channels/native_payloads.h"

#include "channels/channel_values.h"
#include "channels/native_channel.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zivo::channels::native {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
namespace v = channels::values;

namespace {

// Milliseconds past which a date-time is out of range (well beyond year 9999).
constexpr double maxDueMs = 253402300800000.0;

// A menu reminder's id: any scalar in its text form, reals with all their digits.
std::optional<QString> idText(const EncodableValue& value) {
    // Seventeen significant digits are enough for every double to keep its own text, so two
    // different real ids never merge: 0.1 becomes "0.10000000000000001". A whole real such as 5.0
    // becomes "5", the same id as the integer 5. Kinds without a case here give none, and
    // MenuReminders::fromValue then drops the entry.
    switch (value.kind()) {
        case EncodableValue::Kind::String:
            return *value.asString();
        case EncodableValue::Kind::Int32:
            return QString::number(std::get<std::int32_t>(value.storage()));
        case EncodableValue::Kind::Int64:
            return QString::number(std::get<std::int64_t>(value.storage()));
        case EncodableValue::Kind::Float64:
            return QString::number(std::get<double>(value.storage()), 'g', 17);
        case EncodableValue::Kind::Bool:
            return *value.asBool() ? QStringLiteral("true") : QStringLiteral("false");
        default:
            return std::nullopt;
    }
}

// The wrapped text names its optional type because a conditional needs a common type for both
// branches, and std::nullopt alone doesn't give one.
std::optional<QString> noneIfEmpty(QString text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(std::move(text));
}

}  // namespace

BuddyHitRect BuddyHitRect::fromValue(const EncodableValue& arguments) {
    return BuddyHitRect{v::rectOf(v::mapOrEmpty(arguments))};
}

EncodableMap BuddyHitRect::toMap() const {
    // No rectangle is written as an empty map, not as null.
    return rect ? v::rectMap(*rect) : EncodableMap();
}

PopupHitRects PopupHitRects::fromValue(const EncodableValue& arguments) {
    return PopupHitRects{v::rectsField(v::mapOrEmpty(arguments), key::kRects)};
}

EncodableMap PopupHitRects::toMap() const {
    return EncodableMap{{key::kRects, v::rectList(rects)}};
}

ReminderPopup ReminderPopup::fromValue(const EncodableValue& arguments) {
    const EncodableMap& map = v::mapOrEmpty(arguments);
    const EncodableValue* anchor = v::field(map, key::kAnchor);
    const QString* anchorText = anchor ? anchor->asString() : nullptr;
    // The comparison is case-sensitive, so "Left" gives the right side, as do a missing anchor and
    // one that isn't text. The local variable doesn't hide the namespace of the same name, since a
    // name before :: is looked up among namespaces and types only.
    return ReminderPopup{v::textField(map, key::kReminderId), v::textField(map, key::kTitle),
                         v::textField(map, key::kLine),
                         anchorText && *anchorText == QLatin1String(anchor::kLeft) ? Anchor::left : Anchor::right};
}

EncodableMap ReminderPopup::toMap() const {
    return EncodableMap{{key::kReminderId, reminderId},
                        {key::kTitle, title},
                        {key::kLine, line},
                        {key::kAnchor, anchor == Anchor::left ? anchor::kLeft : anchor::kRight}};
}

std::optional<BuddyPanel> BuddyPanel::fromValue(const EncodableValue& arguments) {
    const EncodableMap& map = v::mapOrEmpty(arguments);
    const auto id = v::numberField(map, key::kDisplayId);
    const auto rect = v::rectOf(map);
    // These tests must stay ahead of the cast below. 4294967295 is accepted as the largest
    // identifier, while 4294967296, -1 and 1.5 all give none. One bad part discards the whole
    // panel, so a rectangle is never returned without its display.
    if (!id || !rect || !std::isfinite(*id) || *id < 0 ||
        *id > static_cast<double>(std::numeric_limits<std::uint32_t>::max()) || std::trunc(*id) != *id) {
        return std::nullopt;
    }
    return BuddyPanel{static_cast<std::uint32_t>(*id), *rect};
}

EncodableMap BuddyPanel::toMap() const {
    EncodableMap map{{key::kDisplayId, v::integerValue(displayId)}};
    const EncodableMap rectEntries = v::rectMap(rect);
    // The rectangle's entries sit beside the display id in one flat map, because fromValue reads
    // both from the same level. Nesting them under a key of their own would break reading.
    for (std::size_t i = 0; i < rectEntries.size(); ++i) map.set(rectEntries.keyAt(i), rectEntries.valueAt(i));
    return map;
}

EncodableMap buddyPanelMap(const std::optional<BuddyPanel>& panel) {
    // An empty map stands for no panel; it has no display id, so BuddyPanel::fromValue reads it
    // back as none.
    return panel ? panel->toMap() : EncodableMap();
}

EncodableMap MenuReminder::toMap() const {
    EncodableMap map{{key::kId, id}, {key::kTitle, title}};
    // The cast picks the exact integer type for the value to hold: Qt's qint64 and std::int64_t
    // can be different types of the same width.
    if (due) map.set(QString::fromLatin1(key::kDue), static_cast<std::int64_t>(due->toMSecsSinceEpoch()));
    return map;
}

MenuReminders MenuReminders::fromValue(const EncodableValue& arguments) {
    MenuReminders read;
    for (const EncodableValue& item : v::listOrEmpty(v::field(v::mapOrEmpty(arguments), key::kReminders))) {
        const EncodableMap* entry = item.asMap();
        if (!entry) continue;
        const EncodableValue* id = v::field(*entry, key::kId);
        const EncodableValue* title = v::field(*entry, key::kTitle);
        const auto idForm = id ? idText(*id) : std::nullopt;
        // Only absence or a wrong kind drops the row; an empty text passes as id or as title. Rows
        // that are kept stay in the order they arrived.
        if (!idForm || !title || !title->asString()) continue;
        MenuReminder reminder{*idForm, *title->asString(), std::nullopt};
        // A bad due costs the row only its date, not its place in the list. The range test comes
        // before std::llround, whose result is unspecified when it doesn't fit. Fractions round to
        // the nearest millisecond, 1500.5 to 1501, negative values give dates before 1970, and a
        // value equal to the limit is already out.
        if (const auto due = v::numberField(*entry, key::kDue); due && std::isfinite(*due) && std::abs(*due) < maxDueMs)
            reminder.due = QDateTime::fromMSecsSinceEpoch(std::llround(*due), QTimeZone::utc());
        read.reminders.push_back(std::move(reminder));
    }
    return read;
}

EncodableMap MenuReminders::toMap() const {
    EncodableList list;
    list.reserve(reminders.size());
    for (const MenuReminder& reminder : reminders) list.emplace_back(reminder.toMap());
    return EncodableMap{{key::kReminders, std::move(list)}};
}

UnsavedChanges UnsavedChanges::fromValue(const EncodableValue& arguments) {
    const EncodableMap& map = v::mapOrEmpty(arguments);
    const auto count = v::numberField(map, key::kCount);
    // Clamping to 1e9 keeps the cast within int: 5e9 reads as 1000000000. The cast cuts fractions
    // off, so 2.9 reads as 2 and 0.5 as 0.
    return UnsavedChanges{count && std::isfinite(*count) && *count > 0 ? int(std::min(*count, 1e9)) : 0,
                          v::optionalTextField(map, key::kReason).value_or(QString())};
}

EncodableMap UnsavedChanges::toMap() const {
    return EncodableMap{{key::kCount, std::int32_t(count)}, {key::kReason, reason}};
}

ContextMenu ContextMenu::fromValue(const EncodableValue& arguments) {
    ContextMenu read;
    for (const EncodableValue& item : v::listOrEmpty(v::field(v::mapOrEmpty(arguments), key::kItems))) {
        const QString* text = item.asString();
        read.items.push_back(text ? *text : QString());
    }
    return read;
}

EncodableMap ContextMenu::toMap() const {
    EncodableList list;
    list.reserve(items.size());
    for (const QString& item : items) list.emplace_back(item);
    return EncodableMap{{key::kItems, std::move(list)}};
}

MenuActionMessage MenuActionMessage::fromValue(const EncodableValue& arguments) {
    const EncodableMap& map = v::mapOrEmpty(arguments);
    // A missing visible stays none and is thus distinct from false; toMap keeps that difference by
    // writing the key only when there is a value.
    return MenuActionMessage{v::textField(map, key::kAction), noneIfEmpty(v::textField(map, key::kReminderId)),
                             v::boolField(map, key::kVisible)};
}

EncodableMap MenuActionMessage::toMap() const {
    EncodableMap map{{key::kAction, action}};
    if (reminderId) map.set(QString::fromLatin1(key::kReminderId), *reminderId);
    if (visible) map.set(QString::fromLatin1(key::kVisible), *visible);
    return map;
}

OpenReminderMessage OpenReminderMessage::fromValue(const EncodableValue& arguments) {
    const EncodableMap& map = v::mapOrEmpty(arguments);
    return OpenReminderMessage{v::textField(map, key::kReminderId), v::textField(map, key::kSource)};
}

EncodableMap OpenReminderMessage::toMap() const {
    return EncodableMap{{key::kReminderId, reminderId}, {key::kSource, source}};
}

PopupActionMessage PopupActionMessage::fromValue(const EncodableValue& arguments) {
    const EncodableMap& map = v::mapOrEmpty(arguments);
    const EncodableValue* minutesValue = v::field(map, key::kMinutes);
    const auto integer = minutesValue ? v::integerOf(*minutesValue) : std::nullopt;
    std::optional<int> minutes;
    // Unlike the count of UnsavedChanges, a number outside int's range is discarded, not clamped:
    // 3000000000 gives none. The sign isn't checked, so -5 passes through.
    if (integer && *integer >= std::numeric_limits<int>::min() && *integer <= std::numeric_limits<int>::max())
        minutes = int(*integer);
    return PopupActionMessage{v::textField(map, key::kReminderId), v::textField(map, key::kAction), minutes};
}

EncodableMap PopupActionMessage::toMap() const {
    EncodableMap map{{key::kReminderId, reminderId}, {key::kAction, action}};
    if (minutes) map.set(QString::fromLatin1(key::kMinutes), *minutes);
    return map;
}

OverlayActionMessage OverlayActionMessage::fromValue(const EncodableValue& arguments) {
    const EncodableMap& map = v::mapOrEmpty(arguments);
    return OverlayActionMessage{v::textField(map, key::kReminderId), v::textField(map, key::kSource),
                                v::textField(map, key::kAction)};
}

EncodableMap OverlayActionMessage::toMap() const {
    return EncodableMap{{key::kReminderId, reminderId}, {key::kSource, source}, {key::kAction, action}};
}

}  // namespace zivo::channels::native
