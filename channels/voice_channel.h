#pragma once

// The `zivo/voice` channel: the host listens, recognises, speaks and shows
// the voice HUD; the app decides what each utterance means. The host's
// status-bar menu sends the app one text per choice and changes no voice
// state itself; the assistant turn asks the host to pause, speak and act; the
// voice settings switch the voice wave and the login item.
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
inline constexpr const char* kControlPermissions = "controlPermissions";
// No arguments.
inline constexpr const char* kLaunchAtLogin = "launchAtLogin";
// A Bool: turns the login item on or off. Both answer the login item's state.
inline constexpr const char* kSetLaunchAtLogin = "setLaunchAtLogin";
inline constexpr const char* kSetHud = "setHUD";
inline constexpr const char* kBluetoothState = "bluetoothState";
inline constexpr const char* kDisconnectBluetooth = "disconnectBluetooth";
inline constexpr const char* kScanBluetooth = "scanBluetooth";
inline constexpr const char* kStopBluetoothScan = "stopBluetoothScan";
// The device's identifier as a text.
inline constexpr const char* kConnectBluetooth = "connectBluetooth";
// A map with `state`: "on", "paused" or "off".
inline constexpr const char* kSetMemory = "setMemory";
}  // namespace host_method

// Events the host sends; the app's voice handler decides what each does.
namespace app_method {
inline constexpr const char* kInputLevel = "inputLevel";
inline constexpr const char* kBluetoothChanged = "bluetoothChanged";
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
// chime.
inline constexpr const char* kSuccess = "success";
// controlPermissions: its argument and its answer.
inline constexpr const char* kPrompt = "prompt";
inline constexpr const char* kAccessibility = "accessibility";
inline constexpr const char* kTrusted = "trusted";
// status, and the answer of launchAtLogin and setLaunchAtLogin.
inline constexpr const char* kEnabled = "enabled";
// status.
inline constexpr const char* kSpeaking = "speaking";
// The answer of launchAtLogin and setLaunchAtLogin (with `enabled`): whether
// the login item can be changed here, and its state as a sentence for the user.
inline constexpr const char* kSupported = "supported";
inline constexpr const char* kLoginStatus = "status";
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
// bluetoothChanged and bluetoothState's answer (with `id`).
inline constexpr const char* kName = "name";
inline constexpr const char* kBluetoothStatus = "status";
inline constexpr const char* kScanning = "scanning";
inline constexpr const char* kNearby = "nearby";
inline constexpr const char* kDevice = "device";
inline constexpr const char* kConnected = "connected";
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
