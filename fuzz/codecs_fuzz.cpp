// Messages from the other side of a channel: the message codec, the method
// codec's calls and answers built on it, and every payload reader on what
// decodes. What decodes must encode; a payload reader never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "channels/native_payloads.h"
#include "channels/window_payloads.h"
#include "engine/standard_message_codec.h"
#include "engine/standard_method_codec.h"

namespace {

void readEveryPayload(const zivo::engine::EncodableValue& value) {
    using namespace zivo::channels;
    (void)native::BuddyHitRect::fromValue(value).toMap();
    (void)native::PopupHitRects::fromValue(value).toMap();
    (void)native::ReminderPopup::fromValue(value).toMap();
    if (const auto panel = native::BuddyPanel::fromValue(value)) (void)panel->toMap();
    (void)native::MenuReminders::fromValue(value).toMap();
    (void)native::ContextMenu::fromValue(value).toMap();
    (void)native::MenuActionMessage::fromValue(value).toMap();
    (void)native::OpenReminderMessage::fromValue(value).toMap();
    (void)native::PopupActionMessage::fromValue(value).toMap();
    (void)native::OverlayActionMessage::fromValue(value).toMap();
    (void)window::Shape::fromValue(value).toMap();
    if (const auto size = window::CanvasSize::fromValue(value)) (void)size->toMap();
    (void)window::alwaysOnTopFromValue(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zivo::engine;
    const QByteArray message = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto value = StandardMessageCodec::decode(message)) {
        if (!StandardMessageCodec::encode(*value)) std::abort();
        readEveryPayload(*value);
    }
    if (const auto call = StandardMethodCodec::decodeCall(message)) {
        readEveryPayload(call->arguments);
        (void)StandardMethodCodec::encodeCall(*call);
    }
    if (const auto response = StandardMethodCodec::decodeResponse(message))
        (void)StandardMethodCodec::encodeResponse(*response);
    return 0;
}
