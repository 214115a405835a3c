#include "app/desktop/native_event_reader.h"

#include "app/desktop/channel_values.h"
#include "channels/native_channel.h"

#include <limits>

namespace zivo::desktop {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;
namespace key = channels::native::key;
namespace app_method = channels::native::app_method;

QString textField(const EncodableMap& args, const char* name) {
    const EncodableValue* value = channel_values::field(args, name);
    return value ? channel_values::textOf(*value) : QString();
}

std::optional<bool> boolField(const EncodableMap& args, const char* name) {
    const EncodableValue* value = channel_values::field(args, name);
    return value ? value->asBool() : std::nullopt;
}

// Only an integer counts; one too large for minutes counts as none.
std::optional<int> minutesField(const EncodableMap& args) {
    const EncodableValue* value = channel_values::field(args, key::kMinutes);
    const auto integer = value ? channel_values::integerOf(*value) : std::nullopt;
    if (!integer || *integer < std::numeric_limits<int>::min() || *integer > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*integer);
}

bool is(const QString& method, const char* name) {
    return method == QLatin1String(name);
}

}  // namespace

std::optional<NativeEvent> readNativeEvent(const QString& method, const EncodableValue& arguments) {
    static const EncodableMap kEmpty;
    const EncodableMap* map = arguments.asMap();
    const EncodableMap& args = map ? *map : kEmpty;

    const QString id = textField(args, key::kReminderId);
    const std::optional<QString> reminderId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    const NativeEventSource source = nativeEventSourceFromText(textField(args, key::kSource));

    if (is(method, app_method::kMenuAction)) {
        const QString raw = textField(args, key::kAction);
        return MenuActionEvent{menuActionFromText(raw), raw, reminderId, boolField(args, key::kVisible)};
    }
    if (!reminderId) return std::nullopt;
    if (is(method, app_method::kPopupAction)) {
        return PopupActionEvent{*reminderId, popupActionFromText(textField(args, key::kAction)), minutesField(args)};
    }
    if (is(method, app_method::kOverlayAction)) {
        const QString raw = textField(args, key::kAction);
        const NativeEventSource from = source == NativeEventSource::unknown ? NativeEventSource::overlay : source;
        return OverlayActionEvent{*reminderId, from, overlayActionFromText(raw), raw};
    }
    if (is(method, app_method::kOpenReminder)) {
        const NativeEventSource from = source == NativeEventSource::unknown ? NativeEventSource::deeplink : source;
        return OpenReminderEvent{*reminderId, from};
    }
    return std::nullopt;
}

}  // namespace zivo::desktop
