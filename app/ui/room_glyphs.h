/*
 * Names the single UTF-16 code units that select pictures in an icon font, for code that draws
 * them as text: glyphIcon in app/ui/sheet_widgets.cpp turns one into a one-character string. There
 * is no state and no lookup; the constants are fixed at compile time and, being inline, can be
 * included from many source files. The values all lie in Unicode's private use area, 0xe000 to
 * 0xf8ff, so an ordinary text font gives them no agreed meaning.
 */
#pragma once

namespace zivo::ui {

// The icon font's glyphs the app shows (the font's own code points): one
// name for each picture, whichever room, panel or window shows it.
namespace glyph {
// The list runs in order of name, not of value, so a new entry goes in by its name. A char16_t
// holds one code unit: a code point above 0xffff would lose its upper bits here, and would need
// two units in a string.
inline constexpr char16_t kAccessibility = 0xe84e;
inline constexpr char16_t kAccessibilityNew = 0xe92c;
inline constexpr char16_t kAdd = 0xe145;
inline constexpr char16_t kAddCircle = 0xe148;
inline constexpr char16_t kAlarm = 0xe855;
inline constexpr char16_t kArrowBack = 0xe5c4;
inline constexpr char16_t kArrowUpward = 0xe5d8;
inline constexpr char16_t kAutoAwesome = 0xe65f;
inline constexpr char16_t kAutoStories = 0xe666;
inline constexpr char16_t kBell = 0xe7f4;
inline constexpr char16_t kBellRinging = 0xe7f7;
// Related pictures have no fixed distance between them: the three Bluetooth values are 0xe1a7,
// 0xe1a8 and 0xe1aa, so a state's glyph has to be picked by name, not by adding an offset.
inline constexpr char16_t kBluetooth = 0xe1a7;
inline constexpr char16_t kBluetoothConnected = 0xe1a8;
inline constexpr char16_t kBluetoothSearching = 0xe1aa;
inline constexpr char16_t kBlurOn = 0xe3a5;
inline constexpr char16_t kBulb = 0xe0f0;
inline constexpr char16_t kCake = 0xe7e9;
inline constexpr char16_t kCalendar = 0xe935;
inline constexpr char16_t kCap = 0xe8f9;
inline constexpr char16_t kCheck = 0xe5ca;
inline constexpr char16_t kCheckCircle = 0xe86c;
inline constexpr char16_t kCheckedBox = 0xe834;
inline constexpr char16_t kChecklist = 0xe6b1;
inline constexpr char16_t kCheckroom = 0xf19e;
inline constexpr char16_t kClock = 0xe8b5;
inline constexpr char16_t kClose = 0xe5cd;
inline constexpr char16_t kCloud = 0xe2bd;
inline constexpr char16_t kCloudDone = 0xe2bf;
inline constexpr char16_t kCloudOff = 0xe2c1;
inline constexpr char16_t kCopy = 0xe14d;
inline constexpr char16_t kDataUsage = 0xe1af;
inline constexpr char16_t kDelete = 0xe872;
inline constexpr char16_t kDeleteOutline = 0xe92e;
inline constexpr char16_t kDevices = 0xe1b1;
inline constexpr char16_t kDevicesOther = 0xe337;
inline constexpr char16_t kEdit = 0xe3c9;
// 0xe000 is the first code point of the private use area, a glyph like the others here and not a
// marker for "no icon".
inline constexpr char16_t kError = 0xe000;
inline constexpr char16_t kEvent = 0xe878;
inline constexpr char16_t kExpandLess = 0xe5ce;
inline constexpr char16_t kExpandMore = 0xe5cf;
inline constexpr char16_t kFace = 0xe87c;
inline constexpr char16_t kFileDownload = 0xe2c4;
inline constexpr char16_t kGavel = 0xe90e;
inline constexpr char16_t kGraphicEq = 0xe1b8;
inline constexpr char16_t kHandshake = 0xebcb;
inline constexpr char16_t kHearing = 0xe023;
inline constexpr char16_t kHome = 0xe88a;
inline constexpr char16_t kHub = 0xe9f4;
inline constexpr char16_t kInfo = 0xe88e;
// A different key from kVpnKey, the keys card's.
inline constexpr char16_t kKey = 0xe73c;
inline constexpr char16_t kLaptop = 0xe31e;
inline constexpr char16_t kLinkOff = 0xe16f;
inline constexpr char16_t kLock = 0xe897;
inline constexpr char16_t kLogin = 0xea77;
inline constexpr char16_t kMail = 0xe158;
inline constexpr char16_t kMarkEmailRead = 0xf18c;
inline constexpr char16_t kMic = 0xe029;
inline constexpr char16_t kMoveFile = 0xe675;
inline constexpr char16_t kMovie = 0xe02c;
// Lies between kAccessibilityNew (0xe92c) and kDeleteOutline (0xe92e): a slip of one digit still
// compiles and selects another picture.
inline constexpr char16_t kNotDone = 0xe92d;
inline constexpr char16_t kOpenInNew = 0xe89e;
inline constexpr char16_t kPause = 0xe034;
inline constexpr char16_t kPerson = 0xe7fd;
inline constexpr char16_t kPhoto = 0xe410;
inline constexpr char16_t kPlay = 0xe037;
inline constexpr char16_t kPublic = 0xe80b;
inline constexpr char16_t kPushPin = 0xf10d;
inline constexpr char16_t kQr = 0xef6b;
inline constexpr char16_t kRecord = 0xe837;
inline constexpr char16_t kRecordVoiceOver = 0xe91f;
inline constexpr char16_t kRefresh = 0xe5d5;
inline constexpr char16_t kRemoveCircleOutline = 0xe15d;
inline constexpr char16_t kRestart = 0xf053;
inline constexpr char16_t kRobot = 0xf06c;
inline constexpr char16_t kRun = 0xe566;
inline constexpr char16_t kSearch = 0xe8b6;
inline constexpr char16_t kSend = 0xe163;
inline constexpr char16_t kSettings = 0xe8b8;
inline constexpr char16_t kSettingsVoice = 0xe8c8;
inline constexpr char16_t kStickyNote = 0xf1fc;
inline constexpr char16_t kStopCircle = 0xef71;
inline constexpr char16_t kStyle = 0xe41d;
inline constexpr char16_t kTune = 0xe429;
inline constexpr char16_t kVolumeOff = 0xe04f;
inline constexpr char16_t kVolumeUp = 0xe050;
inline constexpr char16_t kVpnKey = 0xe0da;
inline constexpr char16_t kWave = 0xe176;
inline constexpr char16_t kWifi = 0xe63e;
inline constexpr char16_t kWrench = 0xe869;
}  // namespace glyph

}  // namespace zivo::ui
