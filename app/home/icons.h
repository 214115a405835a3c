/*
 * Names the code points that select a picture in the icon font. The values lie in Unicode's
 * private use area (U+E000 to U+F8FF), so they mean something only when drawn with that font; in a
 * text font they show as a missing or unrelated glyph. The room table names its glyphs through
 * `ui::glyph`, not through these constants.
 */
#pragma once

namespace zivo::home {

// The glyphs of the icon font (its filled style) the workspace draws.
namespace icon {
// Each value fits one UTF-16 unit, so a `char16_t` holds it without a surrogate pair: 0xe88a makes
// a string of length 1. A code point above 0xffff would not fit this type. The constants are
// `inline constexpr`, so sources that include the header share one definition.
inline constexpr char16_t kHome = 0xe88a;
inline constexpr char16_t kStickyNote = 0xf1fc;
inline constexpr char16_t kAlarm = 0xe855;
inline constexpr char16_t kAutoStories = 0xe666;
inline constexpr char16_t kMail = 0xe158;
inline constexpr char16_t kFace = 0xe87c;
inline constexpr char16_t kCheckroom = 0xf19e;
inline constexpr char16_t kAutoAwesome = 0xe65f;
inline constexpr char16_t kDevicesOther = 0xe337;
inline constexpr char16_t kRecordVoiceOver = 0xe91f;
inline constexpr char16_t kWave = 0xe176;
inline constexpr char16_t kGraphicEq = 0xe1b8;
inline constexpr char16_t kDataUsage = 0xe1af;
inline constexpr char16_t kCloudDone = 0xe2bf;
inline constexpr char16_t kCloudOff = 0xe2c1;
inline constexpr char16_t kStopCircle = 0xef71;
inline constexpr char16_t kSettingsVoice = 0xe8c8;
inline constexpr char16_t kPushPin = 0xf10d;
inline constexpr char16_t kVolumeOff = 0xe04f;
inline constexpr char16_t kVolumeUp = 0xe050;
inline constexpr char16_t kHub = 0xe9f4;
inline constexpr char16_t kTune = 0xe429;
inline constexpr char16_t kKey = 0xe73c;
inline constexpr char16_t kAccessibility = 0xe92c;
inline constexpr char16_t kLaptop = 0xe31e;
inline constexpr char16_t kRefresh = 0xe5d5;
inline constexpr char16_t kWifi = 0xe63e;
inline constexpr char16_t kBluetooth = 0xe1a7;
inline constexpr char16_t kLinkOff = 0xe16f;
inline constexpr char16_t kAdd = 0xe145;
inline constexpr char16_t kAddCircle = 0xe148;
inline constexpr char16_t kDevices = 0xe1b1;
inline constexpr char16_t kSearch = 0xe8b6;
inline constexpr char16_t kDeleteOutline = 0xe92e;
inline constexpr char16_t kCheck = 0xe5ca;
inline constexpr char16_t kPhoto = 0xe410;
inline constexpr char16_t kSettings = 0xe8b8;
inline constexpr char16_t kPublic = 0xe80b;
inline constexpr char16_t kArrowUpward = 0xe5d8;
inline constexpr char16_t kBlurOn = 0xe3a5;
inline constexpr char16_t kArrowBack = 0xe5c4;
}  // namespace icon

}  // namespace zivo::home
