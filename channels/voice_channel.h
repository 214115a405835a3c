#pragma once

// The `zivo/voice` channel, as far as the host's status-bar menu speaks on
// it: it sends the app one text per choice and changes no voice state itself.
namespace zivo::channels::voice {

inline constexpr const char* kName = "zivo/voice";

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
