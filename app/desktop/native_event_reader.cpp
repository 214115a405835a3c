/*
 * Matches a host call's method name against the known events, parses its arguments into a message
 * and builds the typed event from it. Method names are tried one after another and the first match
 * returns; the three reminder events also need an id.
 */
#include "app/desktop/native_event_reader.h"

#include "channels/native_channel.h"
#include "channels/native_payloads.h"

namespace zivo::desktop {
namespace {

namespace native = channels::native;
namespace app_method = channels::native::app_method;

bool is(const QString& method, const char* name) {
    return method == QLatin1String(name);
}

}  // namespace

std::optional<NativeEvent> readNativeEvent(const QString& method, const engine::EncodableValue& arguments) {
    if (is(method, app_method::kMenuAction)) {
        const auto message = native::MenuActionMessage::fromValue(arguments);
        // No id check here: actions such as quit concern no reminder, so the id stays optional.
        return MenuActionEvent{menuActionFromText(message.action), message.action, message.reminderId, message.visible};
    }
    if (is(method, app_method::kPopupAction)) {
        const auto message = native::PopupActionMessage::fromValue(arguments);
        if (message.reminderId.isEmpty()) return std::nullopt;
        return PopupActionEvent{message.reminderId, popupActionFromText(message.action), message.minutes};
    }
    if (is(method, app_method::kOverlayAction)) {
        const auto message = native::OverlayActionMessage::fromValue(arguments);
        if (message.reminderId.isEmpty()) return std::nullopt;
        const NativeEventSource source = nativeEventSourceFromText(message.source);
        // A missing or unfamiliar source is taken to be the overlay itself, while a known one such
        // as notification is kept.
        const NativeEventSource from = source == NativeEventSource::unknown ? NativeEventSource::overlay : source;
        return OverlayActionEvent{message.reminderId, from, overlayActionFromText(message.action), message.action};
    }
    if (is(method, app_method::kOpenReminder)) {
        const auto message = native::OpenReminderMessage::fromValue(arguments);
        if (message.reminderId.isEmpty()) return std::nullopt;
        const NativeEventSource source = nativeEventSourceFromText(message.source);
        // Same fallback with another default: no usable source counts as deeplink, so an event
        // from here does not carry unknown.
        const NativeEventSource from = source == NativeEventSource::unknown ? NativeEventSource::deeplink : source;
        return OpenReminderEvent{message.reminderId, from};
    }
    return std::nullopt;
}

}  // namespace zivo::desktop
