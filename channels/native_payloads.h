#pragma once

#include "engine/encodable_value.h"

#include <QDateTime>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The messages of `zivo/native` as values of their own, each with its
// conversion to and from the channel's map. Readers never fail: a value of the
// wrong kind falls back to the default the host has always taken.
namespace zivo::channels::native {

// setBuddyHitRect: none lets every click through the strip.
struct BuddyHitRect {
    std::optional<QRectF> rect;

    static BuddyHitRect fromValue(const engine::EncodableValue& arguments);
    engine::EncodableMap toMap() const;
    bool operator==(const BuddyHitRect&) const = default;
};

// setPopupHitRects: the complete rectangles, in their order.
struct PopupHitRects {
    std::vector<QRectF> rects;

    static PopupHitRects fromValue(const engine::EncodableValue& arguments);
    engine::EncodableMap toMap() const;
    bool operator==(const PopupHitRects&) const = default;
};

enum class Anchor { left, right };

// showReminderPopup: only the exact "left" anchors on the left.
struct ReminderPopup {
    QString reminderId;
    QString title;
    QString line;
    Anchor anchor = Anchor::right;

    static ReminderPopup fromValue(const engine::EncodableValue& arguments);
    engine::EncodableMap toMap() const;
    bool operator==(const ReminderPopup&) const = default;
};

// setBuddyPanel: a display and the strip's rectangle on it. Nothing when any
// part is missing or the identifier is not a whole number a display can have
// (the strip then goes back along the bottom of the screen).
struct BuddyPanel {
    std::uint32_t displayId = 0;
    QRectF rect;

    static std::optional<BuddyPanel> fromValue(const engine::EncodableValue& arguments);
    engine::EncodableMap toMap() const;
    bool operator==(const BuddyPanel&) const = default;
};
// The arguments of setBuddyPanel; none asks for the place along the bottom
// of the screen.
engine::EncodableMap buddyPanelMap(const std::optional<BuddyPanel>& panel);

// One row of the reminders listed in the status-bar menu: `due` travels as
// milliseconds since the epoch.
struct MenuReminder {
    QString id;
    QString title;
    std::optional<QDateTime> due;

    engine::EncodableMap toMap() const;
    bool operator==(const MenuReminder&) const = default;
};

// setMenuReminders. Entries without an id or a text title are dropped; `id`
// is taken in its text form, a `due` no date can hold counts as none.
struct MenuReminders {
    std::vector<MenuReminder> reminders;

    static MenuReminders fromValue(const engine::EncodableValue& arguments);
    engine::EncodableMap toMap() const;
    bool operator==(const MenuReminders&) const = default;
};

// setUnsavedChanges: a count below zero or not a number reads as none.
struct UnsavedChanges {
    int count = 0;
    QString reason;

    static UnsavedChanges fromValue(const engine::EncodableValue& arguments);
    engine::EncodableMap toMap() const;
    bool operator==(const UnsavedChanges&) const = default;
};

// showContextMenu's titles; an entry that is not text keeps its place with an
// empty title, so the picked index still names the app's item.
struct ContextMenu {
    std::vector<QString> items;

    static ContextMenu fromValue(const engine::EncodableValue& arguments);
    engine::EncodableMap toMap() const;
    bool operator==(const ContextMenu&) const = default;
};

// The events the host sends. Texts are read in their text forms; an empty
// reminder id counts as none.
struct MenuActionMessage {
    QString action;
    std::optional<QString> reminderId;
    std::optional<bool> visible;

    static MenuActionMessage fromValue(const engine::EncodableValue& arguments);
    engine::EncodableMap toMap() const;
    bool operator==(const MenuActionMessage&) const = default;
};

struct OpenReminderMessage {
    QString reminderId;
    QString source;

    static OpenReminderMessage fromValue(const engine::EncodableValue& arguments);
    engine::EncodableMap toMap() const;
    bool operator==(const OpenReminderMessage&) const = default;
};

// Only an integer counts as minutes; one too large for minutes counts as none.
struct PopupActionMessage {
    QString reminderId;
    QString action;
    std::optional<int> minutes;

    static PopupActionMessage fromValue(const engine::EncodableValue& arguments);
    engine::EncodableMap toMap() const;
    bool operator==(const PopupActionMessage&) const = default;
};

struct OverlayActionMessage {
    QString reminderId;
    QString source;
    QString action;

    static OverlayActionMessage fromValue(const engine::EncodableValue& arguments);
    engine::EncodableMap toMap() const;
    bool operator==(const OverlayActionMessage&) const = default;
};

}  // namespace zivo::channels::native
