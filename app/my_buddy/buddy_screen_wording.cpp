/*
 * Turns the buddy's stored settings into the words, slider steps and picker days of its screen,
 * and slider steps back into values. The functions keep no state. Out-of-range values are brought
 * into range for display here; the stored ones are left alone. The mischief texts and slider share
 * one clamp, so they agree at the ends.
 */
#include "app/my_buddy/buddy_screen_wording.h"

#include <algorithm>
#include <cmath>

namespace zivo::my_buddy {

QString wearingLine(const buddy::Outfit& outfit) {
    return QStringLiteral("Wearing: ") + buddy::label(outfit.hat()) + QStringLiteral(", ") +
           buddy::label(outfit.top()) + QStringLiteral(", ") + buddy::label(outfit.accessory());
}

std::optional<QString> nameToSave(const QString& text, const QString& current) {
    const QString name = text.trimmed();
    // current is compared untrimmed, so a stored "Pip " differs from a typed "Pip" and is saved.
    if (name.isEmpty() || name == current) return std::nullopt;
    return name;
}

QString voiceNoteText(const QString& voiceName, const QString& buddyName) {
    return QStringLiteral("Switched to ") + voiceName + QStringLiteral(" to match ") + buddyName;
}

namespace slider {

namespace {
// Infinity also goes to the start, not to the nearest end.
int stepOf(double value, double first, double step, int steps) {
    // A NaN from an edited document shows at the start.
    if (!std::isfinite(value)) return 0;
    // Rounds to the nearest step: a speed of 1.3 gives 0.8 / 0.25 = 3.2, so step 3.
    return std::clamp(int(std::lround((value - first) / step)), 0, steps);
}
}  // namespace

double runSpeedAt(int step) {
    return 0.5 + 0.25 * std::clamp(step, 0, kRunSpeedSteps);
}
int runSpeedStep(double speed) {
    return stepOf(speed, 0.5, 0.25, kRunSpeedSteps);
}
int mischiefAt(int step) {
    return 5 + 5 * std::clamp(step, 0, kMischiefSteps);
}
int mischiefStep(int seconds) {
    return stepOf(shownMischief(seconds), 5, 5, kMischiefSteps);
}
double volumeAt(int step) {
    return 0.1 * std::clamp(step, 0, kVolumeSteps);
}
int volumeStep(double volume) {
    return stepOf(volume, 0.0, 0.1, kVolumeSteps);
}

}  // namespace slider

QString runSpeedLabel(double speed) {
    return QString::number(speed, 'f', 2) + QStringLiteral("x");
}

QString runSpeedSpoken(double speed) {
    return QString::number(speed, 'f', 2) + QStringLiteral(" times");
}

int shownMischief(int storedSeconds) {
    return std::clamp(storedSeconds, 5, 120);
}

QString mischiefTitle(int storedSeconds) {
    return QStringLiteral("Mischief every %1 seconds").arg(shownMischief(storedSeconds));
}

QString mischiefLabel(int storedSeconds) {
    return QStringLiteral("%1 s").arg(shownMischief(storedSeconds));
}

QString volumeLabel(double volume) {
    // Rounding matters because 0.29 * 100 falls just below 29 in binary; cutting it off would show
    // 28%.
    return QStringLiteral("%1%").arg(std::lround(std::isfinite(volume) ? volume * 100 : 0));
}

// today must not be before 1900, since std::clamp needs its bounds in order.
BirthdayPickerDays birthdayPickerDays(const std::optional<std::chrono::year_month_day>& stored, QDate today) {
    const QDate first(1900, 1, 1);
    QDate initial;
    // A year_month_day can hold a day that does not exist, such as 30 February; ok() turns it
    // away.
    if (stored && stored->ok())
        initial = QDate(int(stored->year()), int(unsigned(stored->month())), int(unsigned(stored->day())));
    // Also catches year 0, which chrono accepts and QDate does not. Day 1 exists in every month,
    // whereas 29 February 30 years back would not.
    if (!initial.isValid()) initial = QDate(today.year() - 30, today.month(), 1);
    // A birthday after today (an edited document) would open the picker
    // outside the days it offers.
    return {first, today, std::clamp(initial, first, today)};
}

}  // namespace zivo::my_buddy
