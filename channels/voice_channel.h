#pragma once

// The `zivo/voice` channel: the host listens, recognises, speaks and shows
// the voice HUD; the app decides what each utterance means. The host's
// status-bar menu sends the app one text per choice and changes no voice
// state itself; the assistant turn asks the host to pause and speak; the voice
// settings switch the voice wave.
namespace zivo::channels::voice {

inline constexpr const char* kName = "zivo/voice";

// Methods the app calls on the host.
namespace host_method {
inline constexpr const char* kStart = "start";
inline constexpr const char* kStop = "stop";
inline constexpr const char* kPause = "pause";
inline constexpr const char* kResume = "resume";
inline constexpr const char* kSleep = "sleep";
inline constexpr const char* kHold = "hold";
inline constexpr const char* kWakeHud = "wakeHUD";
inline constexpr const char* kSpeak = "speak";
inline constexpr const char* kStopSpeaking = "stopSpeaking";
inline constexpr const char* kSpeakLive = "speakLive";
inline constexpr const char* kLiveSpeechText = "liveSpeechText";
inline constexpr const char* kHudCaption = "hudCaption";
inline constexpr const char* kChime = "chime";
inline constexpr const char* kSetVoice = "setVoice";
inline constexpr const char* kPreview = "preview";
inline constexpr const char* kSetLive = "setLive";
inline constexpr const char* kSetHud = "setHUD";
// A map with `state`: "on", "paused" or "off".
inline constexpr const char* kSetMemory = "setMemory";
}  // namespace host_method

// Events the host sends; the app's voice handler decides what each does.
namespace app_method {
inline constexpr const char* kInputLevel = "inputLevel";
inline constexpr const char* kStatus = "status";
inline constexpr const char* kTranscript = "transcript";
inline constexpr const char* kUtterance = "utterance";
inline constexpr const char* kBargeIn = "bargeIn";
inline constexpr const char* kLiveSpeechFailed = "liveSpeechFailed";
inline constexpr const char* kBuddySpeech = "buddySpeech";
inline constexpr const char* kVoiceError = "voiceError";
inline constexpr const char* kGreeting = "greeting";
inline constexpr const char* kMenuCommand = "menuCommand";
}  // namespace app_method

namespace key {
// start: "wake", "talk" or "control".
inline constexpr const char* kMode = "mode";
// speak, status, utterance, bargeIn, buddySpeech.
inline constexpr const char* kText = "text";
// speak and setVoice.
inline constexpr const char* kVoice = "voice";
inline constexpr const char* kGender = "gender";
inline constexpr const char* kPrivate = "private";
inline constexpr const char* kLocalOnly = "localOnly";
inline constexpr const char* kEndpoint = "endpoint";
// setLive.
inline constexpr const char* kBargeIn = "bargeIn";
inline constexpr const char* kEchoCancellation = "echoCancellation";
// speakLive: the backend's live answer stream.
inline constexpr const char* kId = "id";
// status.
inline constexpr const char* kEnabled = "enabled";
inline constexpr const char* kSpeaking = "speaking";
// utterance.
inline constexpr const char* kStart = "start";
inline constexpr const char* kEnd = "end";
inline constexpr const char* kOnDevice = "onDevice";
inline constexpr const char* kConfidence = "confidence";
inline constexpr const char* kApp = "app";
// bargeIn.
inline constexpr const char* kStopOnly = "stopOnly";
// buddySpeech: "start" (with text, alignment and rate) or "end"; setMemory:
// "on", "paused" or "off".
inline constexpr const char* kState = "state";
inline constexpr const char* kAlignment = "alignment";
inline constexpr const char* kRate = "rate";
}  // namespace key

// menuCommand's texts.
namespace command {
inline constexpr const char* kTalk = "talk";
inline constexpr const char* kStopVoice = "stopVoice";
inline constexpr const char* kToggleHandsFree = "toggleHandsFree";
inline constexpr const char* kControl = "control";
inline constexpr const char* kOpenSettings = "openSettings";
inline constexpr const char* kOpenMemory = "openMemory";
inline constexpr const char* kMemoryPause1h = "memoryPause1h";
inline constexpr const char* kMemoryPauseTomorrow = "memoryPauseTomorrow";
inline constexpr const char* kMemoryResume = "memoryResume";
inline constexpr const char* kMemoryOff = "memoryOff";
}  // namespace command

// The status text while a reply plays in the cloud voice: the voice the
// app's fallback notices are about works again.
inline constexpr const char* kSpeakingCloudText = "Speaking · ElevenLabs";

}  // namespace zivo::channels::voice
