#pragma once

#include "app/buddy/model/outfit.h"
#include "app/settings/buddy_settings.h"

#include <QDate>
#include <QString>

#include <optional>

namespace zivo::my_buddy {

// "Wearing: " + the hat's, the top's and the accessory's labels.
QString wearingLine(const buddy::Outfit& outfit);

// The name field's text as it is saved: trimmed; none when it is blank or
// the same as the current name.
std::optional<QString> nameToSave(const QString& text, const QString& current);

// "Switched to " + voice + " to match " + buddy.
QString voiceNoteText(const QString& voiceName, const QString& buddyName);

// The sliders work on whole steps; these map a step to the stored value and
// back (a stored value outside the range shows at the nearest end).
namespace slider {
inline constexpr int kRunSpeedSteps = 6;   // 0.5 to 2.0 by 0.25
inline constexpr int kMischiefSteps = 23;  // 5 to 120 s by 5
inline constexpr int kVolumeSteps = 10;    // 0.0 to 1.0 by 0.1
double runSpeedAt(int step);
int runSpeedStep(double speed);
int mischiefAt(int step);
int mischiefStep(int seconds);
double volumeAt(int step);
int volumeStep(double volume);
}  // namespace slider

// "1.25x", and for assistive technology "1.25 times".
QString runSpeedLabel(double speed);
QString runSpeedSpoken(double speed);
// The stored mischief pause as the screen shows it: clamped to 5..120.
int shownMischief(int storedSeconds);
// "Mischief every " + n + " seconds" and the slider's "n s".
QString mischiefTitle(int storedSeconds);
QString mischiefLabel(int storedSeconds);
// The volume × 100 rounded, and "%".
QString volumeLabel(double volume);

// The birthday picker's days: 1 January 1900 to today, opening on the
// stored birthday or, without one, the first of this month 30 years ago,
// kept inside those days.
struct BirthdayPickerDays {
    QDate first;
    QDate last;
    QDate initial;
};
BirthdayPickerDays birthdayPickerDays(const std::optional<std::chrono::year_month_day>& stored, QDate today);

}  // namespace zivo::my_buddy
