#pragma once

namespace zivo::reminders {

// How the user reaches a reminder's actions. With a pointer a tile shows its
// snooze and delete buttons while the pointer is over it; on a touch screen a
// tile is swiped or long-pressed instead and shows a chevron.
enum class ScreenPlatform { pointer, touch };

}  // namespace zivo::reminders
