#pragma once

// The `zivo/voice` channel: the host's status-bar menu sends the app one text
// per choice and changes no voice state itself; the assistant turn asks the
// host to pause, speak and act; the voice settings switch the voice wave
// and the login item.
namespace zivo::channels::voice {

inline constexpr const char* kName = "zivo/voice";

// Methods the app calls on the host.
namespace host_method {
inline constexpr const char* kPause = "pause";
inline constexpr const char* kResume = "resume";
inline constexpr const char* kSpeak = "speak";
inline constexpr const char* kSpeakLive = "speakLive";
inline constexpr const char* kLiveSpeechText = "liveSpeechText";
inline constexpr const char* kPerformMacAction = "performMacAction";
inline constexpr const char* kHudCaption = "hudCaption";
inline constexpr const char* kChime = "chime";
inline constexpr const char* kControlPermissions = "controlPermissions";
inline constexpr const char* kLaunchAtLogin = "launchAtLogin";
inline constexpr const char* kSetLaunchAtLogin = "setLaunchAtLogin";
inline constexpr const char* kSetHud = "setHUD";
inline constexpr const char* kBluetoothState = "bluetoothState";
inline constexpr const char* kStop = "stop";
inline constexpr const char* kDisconnectBluetooth = "disconnectBluetooth";
}  // namespace host_method

// Events the host sends; the app's voice handler decides what each does.
namespace app_method {
inline constexpr const char* kMenuCommand = "menuCommand";
}  // namespace app_method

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

}  // namespace zivo::channels::voice
