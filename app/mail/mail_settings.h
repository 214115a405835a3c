#pragma once

#include "app/base/json_value.h"

#include <QString>

namespace zivo::mail {

// A time of day as the briefing setting gives it; the hour and minute roll
// over like calendar fields when they are out of range.
struct BriefingClock {
    int hour = 8;
    int minute = 30;
    bool operator==(const BriefingClock&) const = default;
};

// The mail settings the controller acts on, read from the state's `settings`
// map. Every value of another type reads as its default.
struct MailSettings {
    int pollMinutes = 3;              // whole minutes, 2..5
    bool notify = true;               // off only for exactly false
    bool briefing = false;            // on only for exactly true
    BriefingClock briefingTime;       // "HH:MM", 08:30 by default
    bool desktopMailEnabled = false;  // on only for exactly true
    bool desktopMailLaunch = false;   // on only for exactly true

    static MailSettings from(const Json& settings);
};

// A number with its fraction dropped, then kept within 2..5; 3 when it is
// not a number.
int pollMinutesOf(const Json& value);

// "H:M": the first part as the hour (8 when it does not read), the last part
// as the minute (30 when it does not read); a text without ":" is both.
BriefingClock briefingClockOf(const Json& value);

// "HH:MM".
QString clockText(BriefingClock clock);

}  // namespace zivo::mail
