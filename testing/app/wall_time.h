#pragma once

// Shared helpers for the reminder model tests.

#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace zivo {

// A wall time from its document text, taken as written (no zone applied).
inline LocalDateTime wall(const char* text) {
    const auto value = LocalDateTime::parse(QString::fromUtf8(text), LocalZone::utc());
    if (!value) ADD_FAILURE() << "bad test date-time " << text;
    return value.value_or(LocalDateTime{});
}

// A zone with daylight-saving time, whatever TZ the tests run under.
// 2026: clocks go 01:00 -> 02:00 on 29 March and 02:00 -> 01:00 on 25 October.
inline LocalZone london() {
    return LocalZone{QTimeZone("Europe/London")};
}

inline Instant utcInstant(const char* text) {
    return LocalZone::utc().toInstant(wall(text));
}

inline void PrintTo(const LocalDateTime& value, std::ostream* os) {
    *os << value.toString().toStdString();
}

}  // namespace zivo

// Lets gtest print optional date-times readably.
namespace std {
inline void PrintTo(const std::optional<zivo::LocalDateTime>& value, std::ostream* os) {
    *os << (value ? value->toString().toStdString() : std::string("none"));
}
}  // namespace std
