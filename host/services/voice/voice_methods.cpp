/*
 * Routes each call from the app to the part that handles it. dispatch() looks the name up in
 * kTable, whose rows hold plain function pointers made by answer(); answer() finds the object and
 * calls the member on it, and that member completes the result. The parts are held by reference
 * and must outlive this object.
 */
#include "host/services/voice/voice_methods.h"

#include "channels/voice_channel.h"
#include "channels/voice_payloads.h"
#include "host/services/voice/listening_control.h"
#include "host/services/voice/rules/memory_menu.h"
#include "host/services/voice/speech_output.h"
#include "host/services/voice/wake_hud.h"
#include "host/services/voice/zivo_voice.h"

namespace zivo::host {

namespace {

namespace method = channels::voice::host_method;
namespace payload = channels::voice;
using engine::EncodableValue;

}  // namespace

// The type of the member pointer picks the partOf() overload, so &WakeHud::hudCaption runs on
// hud_. A row for a new class needs its own overload.
template <auto method>
void VoiceMethods::answer(VoiceMethods& methods, const EncodableValue& args, Result result) {
    (methods.partOf(method).*method)(args, std::move(result));
}

const VoiceMethods::Row VoiceMethods::kTable[] = {
    {method::kSetHud, &answer<&WakeHud::setHUD>},
    {method::kHudCaption, &answer<&WakeHud::hudCaption>},
    {method::kChime, &answer<&SpeechOutput::chime>},
    {method::kSetVoice, &answer<&SpeechOutput::setVoice>},
    {method::kPreview, &answer<&SpeechOutput::preview>},
    {method::kWakeHud, &answer<&WakeHud::wakeHUD>},
    {method::kSetMemory, &answer<&VoiceMethods::setMemory>},
    {method::kPause, &answer<&ListeningControl::pause>},
    {method::kSleep, &answer<&ListeningControl::sleep>},
    {method::kHold, &answer<&ListeningControl::hold>},
    {method::kResume, &answer<&ListeningControl::resume>},
    {method::kSpeak, &answer<&SpeechOutput::speak>},
    {method::kStart, &answer<&ListeningControl::start>},
    {method::kStop, &answer<&ListeningControl::stop>},
    {method::kStopSpeaking, &answer<&SpeechOutput::stopSpeaking>},
    {method::kSpeakLive, &answer<&SpeechOutput::speakLive>},
    {method::kLiveSpeechText, &answer<&SpeechOutput::liveSpeechText>},
    {method::kSetLive, &answer<&ListeningControl::setLive>},
};

VoiceMethods::VoiceMethods(ZivoVoice& voice, ListeningControl& listening, SpeechOutput& speech, WakeHud& hud)
    : voice_(voice), listening_(listening), speech_(speech), hud_(hud) {}

void VoiceMethods::dispatch(const engine::MethodCall& call, Result result) {
    for (const Row& row : kTable) {
        if (call.method == QLatin1String(row.method)) {
            // The result moves into the handler, so the return is essential: going on would end in
            // notImplemented() on an empty pointer.
            row.handler(*this, call.arguments, std::move(result));
            return;
        }
    }
    result->notImplemented();
}

void VoiceMethods::setMemory(const EncodableValue& args, Result result) {
    // Normalizing comes first, so the service only receives a known state: "ON" is stored as
    // "off".
    voice_.setMemoryState(memory_menu::normalized(payload::SetMemory::fromValue(args).state));
    result->success();
}

}  // namespace zivo::host
