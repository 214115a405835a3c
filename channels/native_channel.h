#pragma once

// The `zivo/native` channel: the app drives everything on the desktop outside
// the main window through it (panels, the buddy's home, displays, menus, the
// login item, a small speaker), and the host sends three events back. Both
// ends use these names, so the two sides cannot drift apart.
namespace zivo::channels::native {

inline constexpr const char* kName = "zivo/native";

// Methods the host answers.
namespace host_method {
inline constexpr const char* kReady = "ready";
inline constexpr const char* kAttachDesktopViews = "attachDesktopViews";
inline constexpr const char* kSetBuddyVisible = "setBuddyVisible";
inline constexpr const char* kGetBuddyVisible = "getBuddyVisible";
inline constexpr const char* kSetBuddyHitRect = "setBuddyHitRect";
inline constexpr const char* kSetPopupHitRects = "setPopupHitRects";
inline constexpr const char* kShowReminderPopup = "showReminderPopup";
inline constexpr const char* kHidePopup = "hidePopup";
inline constexpr const char* kShowEntranceOverlay = "showEntranceOverlay";
inline constexpr const char* kHideEntranceOverlay = "hideEntranceOverlay";
inline constexpr const char* kShowBuddyOverlay = "showBuddyOverlay";
inline constexpr const char* kSetBuddyDragging = "setBuddyDragging";
inline constexpr const char* kGetDisplays = "getDisplays";
inline constexpr const char* kGetBuddyHome = "getBuddyHome";
inline constexpr const char* kSetBuddyHome = "setBuddyHome";
inline constexpr const char* kBuddyLog = "buddyLog";
inline constexpr const char* kSetBuddyPanel = "setBuddyPanel";
inline constexpr const char* kShowContextMenu = "showContextMenu";
inline constexpr const char* kSetMenuReminders = "setMenuReminders";
// {count, reason}: how many changes the reminders document has not taken
// yet and why, so Quit can ask before they are left to the next start.
inline constexpr const char* kSetUnsavedChanges = "setUnsavedChanges";
inline constexpr const char* kSetDockIcon = "setDockIcon";
inline constexpr const char* kGetDockIcon = "getDockIcon";
// No arguments; answers the login item's state map.
inline constexpr const char* kGetLaunchAtLogin = "getLaunchAtLogin";
// {enabled}: turns the login item on or off when it is not already so; a
// failure shows in the state map it answers.
inline constexpr const char* kSetLaunchAtLogin = "setLaunchAtLogin";
inline constexpr const char* kSpeak = "speak";
inline constexpr const char* kStopSpeaking = "stopSpeaking";
inline constexpr const char* kShowMainWindow = "showMainWindow";
// Phone features a desktop host answers with false, null or "notSupported".
inline constexpr const char* kCanUseFullScreenIntent = "canUseFullScreenIntent";
inline constexpr const char* kCanDrawOverlays = "canDrawOverlays";
inline constexpr const char* kCanScheduleExactAlarms = "canScheduleExactAlarms";
inline constexpr const char* kOpenFullScreenIntentSettings = "openFullScreenIntentSettings";
inline constexpr const char* kOpenOverlaySettings = "openOverlaySettings";
inline constexpr const char* kOpenExactAlarmSettings = "openExactAlarmSettings";
inline constexpr const char* kShowOverlay = "showOverlay";
inline constexpr const char* kHideOverlay = "hideOverlay";
inline constexpr const char* kStartLiveActivity = "startLiveActivity";
inline constexpr const char* kUpdateLiveActivity = "updateLiveActivity";
inline constexpr const char* kEndLiveActivity = "endLiveActivity";
inline constexpr const char* kTimeSensitiveStatus = "timeSensitiveStatus";
inline constexpr const char* kTimeSensitiveSetting = "timeSensitiveSetting";
}  // namespace host_method

// Events the host sends; the app answers nothing the host reads.
namespace app_method {
inline constexpr const char* kMenuAction = "menuAction";
inline constexpr const char* kOpenReminder = "openReminder";
inline constexpr const char* kDisplaysChanged = "displaysChanged";
// Not sent by the desktop host; the app still understands them.
inline constexpr const char* kPopupAction = "popupAction";
inline constexpr const char* kOverlayAction = "overlayAction";
}  // namespace app_method

namespace key {
// A queued event in the answer of ready.
inline constexpr const char* kMethod = "method";
inline constexpr const char* kArgs = "args";
// attachDesktopViews.
inline constexpr const char* kStripViewId = "stripViewId";
inline constexpr const char* kPopupViewId = "popupViewId";
inline constexpr const char* kEntranceViewId = "entranceViewId";
inline constexpr const char* kStripHeight = "stripHeight";
// Rectangles: points from the top-left.
inline constexpr const char* kX = "x";
inline constexpr const char* kY = "y";
inline constexpr const char* kW = "w";
inline constexpr const char* kH = "h";
inline constexpr const char* kRects = "rects";
inline constexpr const char* kVisible = "visible";
inline constexpr const char* kAnchor = "anchor";
inline constexpr const char* kLine = "line";
inline constexpr const char* kSeconds = "seconds";
inline constexpr const char* kDragging = "dragging";
inline constexpr const char* kHome = "home";
inline constexpr const char* kMessage = "message";
inline constexpr const char* kDisplayId = "displayId";
// The entrance geometry: the display's size and rectangles on it.
inline constexpr const char* kWidth = "width";
inline constexpr const char* kHeight = "height";
inline constexpr const char* kNotch = "notch";
inline constexpr const char* kNotched = "notched";
inline constexpr const char* kPopup = "popup";
inline constexpr const char* kPopupLeft = "popupLeft";
inline constexpr const char* kStrip = "strip";
// The saved home: feet as fractions of the display's size.
inline constexpr const char* kFx = "fx";
inline constexpr const char* kFy = "fy";
// A display: its visible area and physical width.
inline constexpr const char* kVx = "vx";
inline constexpr const char* kVy = "vy";
inline constexpr const char* kVw = "vw";
inline constexpr const char* kVh = "vh";
inline constexpr const char* kMain = "main";
inline constexpr const char* kMmWidth = "mmWidth";
inline constexpr const char* kItems = "items";
// setMenuReminders: {id, title, due in milliseconds since the epoch}.
inline constexpr const char* kReminders = "reminders";
inline constexpr const char* kId = "id";
inline constexpr const char* kTitle = "title";
inline constexpr const char* kDue = "due";
// setUnsavedChanges.
inline constexpr const char* kCount = "count";
inline constexpr const char* kReason = "reason";
// setLaunchAtLogin's argument; with `supported` and `status` the answer of
// getLaunchAtLogin and setLaunchAtLogin: whether the login item can be
// changed here, and its state as a sentence for the user.
inline constexpr const char* kEnabled = "enabled";
inline constexpr const char* kSupported = "supported";
inline constexpr const char* kLoginStatus = "status";
// speak.
inline constexpr const char* kText = "text";
inline constexpr const char* kPitch = "pitch";
inline constexpr const char* kRate = "rate";
inline constexpr const char* kLanguage = "language";
// Events.
inline constexpr const char* kAction = "action";
inline constexpr const char* kReminderId = "reminderId";
inline constexpr const char* kSource = "source";
inline constexpr const char* kMinutes = "minutes";
inline constexpr const char* kNotificationId = "notificationId";
// Phone-only methods.
inline constexpr const char* kCharacter = "character";
inline constexpr const char* kOutfitJson = "outfitJson";
inline constexpr const char* kImagePng = "imagePng";
inline constexpr const char* kNudgeLevel = "nudgeLevel";
inline constexpr const char* kDueIso = "dueIso";
}  // namespace key

// showReminderPopup's anchor: only the exact "left" anchors on the left.
namespace anchor {
inline constexpr const char* kLeft = "left";
inline constexpr const char* kRight = "right";
}  // namespace anchor

// menuAction's action texts.
namespace action {
inline constexpr const char* kAddReminder = "addReminder";
inline constexpr const char* kToggleBuddy = "toggleBuddy";
inline constexpr const char* kMyBuddy = "myBuddy";
inline constexpr const char* kOpenReminder = "openReminder";
}  // namespace action

// openReminder's `source` when the user clicked a reminder's notification.
inline constexpr const char* kNotificationSource = "notification";

}  // namespace zivo::channels::native
