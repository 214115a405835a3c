#pragma once

#include "app/reminders/parser/parse_buffer.h"

#include <QStringView>

#include <chrono>
#include <optional>

namespace zivo::reminders {

// "in 20 minutes", "in 2 weeks", "3 hours from now". A phrase in days or weeks
// counts calendar days (`inDays`); anything shorter is an exact duration.
struct RelativeTime {
    int days = 0;
    std::chrono::seconds duration{0};
    bool inDays = false;

    friend bool operator==(const RelativeTime&, const RelativeTime&) = default;
};

// The relative time of a number (digits or words) and a unit; nothing for a
// number that is not above zero, an unknown number word, or more than a week of
// minutes (a longer span should be said in days).
std::optional<RelativeTime> relativeFrom(QStringView number, QStringView unit);

// Takes the first usable relative time as a `relative` part.
std::optional<RelativeTime> parseRelative(ParseBuffer& buffer);

}  // namespace zivo::reminders
