// Messages from the other side of a channel: the message codec, the method
// codec's calls and answers built on it, and every payload reader on what
// decodes. What decodes must encode; a payload reader never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "channels/bluetooth_payloads.h"
#include "channels/desktop_control_payloads.h"
#include "channels/mail_payloads.h"
#include "channels/native_payloads.h"
#include "channels/permissions_payloads.h"
#include "channels/voice_payloads.h"
#include "channels/window_payloads.h"
#include "engine/standard_message_codec.h"
#include "engine/standard_method_codec.h"

namespace {

// Feeds one value to the payload readers and writes what they read back to a map. The results are
// thrown away, since the point is that no reader crashes, whatever the kind or shape of the value.
// A new payload type has to be added here by hand to be covered.
void readEveryPayload(const zivo::engine::EncodableValue& value) {
    using namespace zivo::channels;
    (void)native::BuddyHitRect::fromValue(value).toMap();
    (void)native::PopupHitRects::fromValue(value).toMap();
    (void)native::ReminderPopup::fromValue(value).toMap();
    // Readers used with an if can come back empty when the value does not suit them, so only a
    // successful read is written back. The readers called directly give a payload for any value.
    if (const auto panel = native::BuddyPanel::fromValue(value)) (void)panel->toMap();
    (void)native::MenuReminders::fromValue(value).toMap();
    (void)native::ContextMenu::fromValue(value).toMap();
    (void)native::MenuActionMessage::fromValue(value).toMap();
    (void)native::OpenReminderMessage::fromValue(value).toMap();
    (void)native::PopupActionMessage::fromValue(value).toMap();
    (void)native::OverlayActionMessage::fromValue(value).toMap();
    (void)window::Shape::fromValue(value).toMap();
    (void)window::ButtonRects::fromValue(value).toMap();
    if (const auto size = window::CanvasSize::fromValue(value)) (void)size->toMap();
    (void)window::alwaysOnTopFromValue(value);
    if (const auto status = voice::Status::fromValue(value)) (void)status->toMap();
    if (const auto utterance = voice::Utterance::fromValue(value)) (void)utterance->toMap();
    if (const auto bargeIn = voice::BargeIn::fromValue(value)) (void)bargeIn->toMap();
    if (const auto speak = voice::Speak::fromValue(value)) (void)speak->toMap();
    if (const auto setVoice = voice::SetVoice::fromValue(value)) (void)setVoice->toMap();
    (void)voice::SetMemory::fromValue(value).toMap();
    (void)voice::Live::fromValue(value).toMap();
    if (const auto speech = voice::BuddySpeech::fromValue(value)) (void)speech->toMap();
    if (const auto app = desktop_control::FrontmostApp::fromValue(value)) (void)app->toMap();
    if (const auto status = mail::Status::fromValue(value)) (void)status->toMap();
    if (const auto fetch = mail::FetchRequest::fromValue(value)) (void)fetch->toMap();
    if (const auto message = mail::InboxMessage::fromValue(value)) (void)message->toMap();
    if (const auto fetched = mail::FetchAnswer::fromValue(value)) (void)fetched->toMap();
    if (const auto id = mail::MessageId::fromValue(value)) (void)id->toMap();
    if (const auto url = mail::OpenUrl::fromValue(value)) (void)url->toMap();
    if (const auto reply = mail::ReplyRequest::fromValue(value)) (void)reply->toMap();
    if (const auto marked = mail::MarkReadAnswer::fromValue(value)) (void)marked->toMap();
    if (const auto answer = mail::ActionAnswer::fromValue(value)) (void)answer->toMap();
    if (const auto permissions = permissions::ControlPermissions::fromValue(value)) (void)permissions->toMap();
    if (const auto link = bluetooth::BluetoothSnapshot::fromValue(value)) (void)link->toMap();
    if (const auto kind = permissions::PermissionKind::fromValue(value)) (void)kind->toMap();
    if (const auto status = permissions::Status::fromValue(value)) (void)status->toMap();
    if (const auto move = permissions::MoveResult::fromValue(value)) (void)move->toMap();
}

}  // namespace

// libFuzzer calls this again and again in one process, so an input has to leave nothing behind
// that changes the next run. The same bytes are tried in three ways, each on its own, because a
// message refused as a value may still be a call or an answer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zivo::engine;
    // fromRawData wraps the fuzzer's buffer without copying it, so message is only valid during
    // this call. The bytes carry no terminating zero, so a read past size leaves the buffer.
    const QByteArray message = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto value = StandardMessageCodec::decode(message)) {
        // Decoding must not accept what encoding refuses, such as nesting beyond the depth limit.
        // Aborting makes the fuzzer keep the input as a crash.
        if (!StandardMessageCodec::encode(*value)) std::abort();
        readEveryPayload(*value);
    }
    if (const auto call = StandardMethodCodec::decodeCall(message)) {
        // The arguments come from inside a call envelope, so the readers also see values that were
        // not a whole message by themselves. Whether the call encodes again is not checked; it
        // only has to run without crashing.
        readEveryPayload(call->arguments);
        (void)StandardMethodCodec::encodeCall(*call);
    }
    // An empty input gets this far: it is no call, but it is the envelope of a not-implemented
    // answer.
    if (const auto response = StandardMethodCodec::decodeResponse(message))
        (void)StandardMethodCodec::encodeResponse(*response);
    return 0;
}
