/*
 * Gives method names and arguments straight to `readNativeEvent`, with no channel and no event
 * loop, and compares the typed event or the none that comes back. A table covers the reading
 * rules: defaults, values of the wrong type, unknown words and calls that are dropped. A second
 * test fixes the text forms of events and enums, which the bridge's tests use to compare whole
 * sequences. The reader takes all it needs from its two arguments, so the cases don't depend on
 * their order.
 */
#include "app/desktop/native_event_reader.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zivo::desktop {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

// One host call and what it must become; an `expected` of none means that the call gives no event.
struct Case {
    const char* name;
    const char* method;
    EncodableValue args;
    std::optional<NativeEvent> expected;
};

// Three rules run through the table. An unknown action becomes `other` and doesn't lose the event.
// An optional field of the wrong type reads as none: minutes of 10.0 or a visibility of "false"
// are not converted. An open, pop-up or overlay event is about a reminder, so an open or overlay
// call without an id is dropped, while a menu action may come without one.
TEST(NativeEventReader, HostCallsBecomeTypedEventsWithTheirDefaults) {
    // Ids and action names are more lenient than the optional fields: the number 7 becomes the id
    // "7" and 42 the action text "42". A missing source depends on the method: `openReminder`
    // falls back to a deep link, `overlayAction` to the overlay.
    const std::vector<Case> cases = {
        {"toggle with its visibility", "menuAction", EncodableMap{{"action", "toggleBuddy"}, {"visible", false}},
         MenuActionEvent{MenuAction::toggleBuddy, "toggleBuddy", std::nullopt, false}},
        {"visible as text is none", "menuAction", EncodableMap{{"action", "toggleBuddy"}, {"visible", "false"}},
         MenuActionEvent{MenuAction::toggleBuddy, "toggleBuddy", std::nullopt, std::nullopt}},
        {"menu action with a reminder", "menuAction", EncodableMap{{"action", "openReminder"}, {"reminderId", "r1"}},
         MenuActionEvent{MenuAction::openReminder, "openReminder", QStringLiteral("r1"), std::nullopt}},
        {"unknown action text is other", "menuAction", EncodableMap{{"action", "dance"}},
         MenuActionEvent{MenuAction::other, "dance", std::nullopt, std::nullopt}},
        {"action of another type as text", "menuAction", EncodableMap{{"action", std::int32_t(42)}},
         MenuActionEvent{MenuAction::other, "42", std::nullopt, std::nullopt}},
        {"arguments not a map", "menuAction", EncodableList{"quit"},
         MenuActionEvent{MenuAction::other, "", std::nullopt, std::nullopt}},
        {"open from a notification", "openReminder", EncodableMap{{"reminderId", "r1"}, {"source", "notification"}},
         OpenReminderEvent{"r1", NativeEventSource::notification}},
        {"open without source is a deep link", "openReminder", EncodableMap{{"reminderId", "r1"}},
         OpenReminderEvent{"r1", NativeEventSource::deeplink}},
        {"open with a numeric id", "openReminder", EncodableMap{{"reminderId", std::int64_t(7)}},
         OpenReminderEvent{"7", NativeEventSource::deeplink}},
        {"open without id is dropped", "openReminder", EncodableMap{{"source", "notification"}}, std::nullopt},
        {"open with empty id is dropped", "openReminder", EncodableMap{{"reminderId", ""}}, std::nullopt},
        {"snooze with integer minutes", "popupAction",
         EncodableMap{{"reminderId", "r2"}, {"action", "snooze"}, {"minutes", std::int32_t(10)}},
         PopupActionEvent{"r2", PopupAction::snooze, 10}},
        {"minutes as a real are none", "popupAction",
         EncodableMap{{"reminderId", "r2"}, {"action", "snooze"}, {"minutes", 10.0}},
         PopupActionEvent{"r2", PopupAction::snooze, std::nullopt}},
        {"unknown pop-up action is other", "popupAction", EncodableMap{{"reminderId", "r2"}, {"action", "later"}},
         PopupActionEvent{"r2", PopupAction::other, std::nullopt}},
        {"overlay action keeps its raw text", "overlayAction",
         EncodableMap{{"reminderId", "r3"}, {"action", "remind"}, {"notificationId", "n1"}},
         OverlayActionEvent{"r3", NativeEventSource::overlay, OverlayAction::other, "remind"}},
        {"overlay action keeps a known source", "overlayAction",
         EncodableMap{{"reminderId", "r3"}, {"action", "done"}, {"source", "popup"}},
         OverlayActionEvent{"r3", NativeEventSource::popup, OverlayAction::done, "done"}},
        {"overlay action without id is dropped", "overlayAction", EncodableMap{{"action", "done"}}, std::nullopt},
        {"unknown method", "somethingElse", EncodableMap{{"reminderId", "r1"}}, std::nullopt},
        {"displays changed carries no event", "displaysChanged", EncodableMap{}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Comparing the optionals checks in one step both whether there is an event and its kind
        // and fields, including the raw action text.
        EXPECT_EQ(readNativeEvent(QString::fromLatin1(c.method), c.args), c.expected) << c.name;
    }
}

// An optional field without a value prints as null, so the number of fields in a text stays the
// same.
TEST(NativeEvent, TextForms) {
    // The visibility has no place in this text: two menu events that differ only there look alike,
    // so it must be checked on the event itself.
    EXPECT_EQ(toString(NativeEvent(MenuActionEvent{MenuAction::quit, "quit", std::nullopt, std::nullopt})),
              u"MenuActionEvent(quit, null)");
    EXPECT_EQ(toString(NativeEvent(OpenReminderEvent{"r1", NativeEventSource::notification})),
              u"OpenReminderEvent(r1, notification)");
    EXPECT_EQ(toString(NativeEvent(PopupActionEvent{"r2", PopupAction::snooze, 10})),
              u"PopupActionEvent(r2, snooze, 10)");
    EXPECT_EQ(toString(NativeEvent(PopupActionEvent{"r2", PopupAction::done, std::nullopt})),
              u"PopupActionEvent(r2, done, null)");
    // Prints the raw text "x" and not `other`, so an unknown action can still be told apart. The
    // source comes last here, although it is the second field of the event.
    EXPECT_EQ(toString(NativeEvent(OverlayActionEvent{"r3", NativeEventSource::overlay, OverlayAction::other, "x"})),
              u"OverlayActionEvent(r3, x, overlay)");
    // Enum values on their own carry the type's name, unlike inside an event's text.
    EXPECT_EQ(toString(MenuAction::quit), u"MenuAction.quit");
    EXPECT_EQ(toString(NativeEventSource::deeplink), u"NativeEventSource.deeplink");
    EXPECT_EQ(toString(OverlayAction::dismiss), u"OverlayAction.dismiss");
}

}  // namespace
}  // namespace zivo::desktop
