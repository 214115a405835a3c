/*
 * Checks that `toString` prints three fraction digits when the microseconds are whole milliseconds
 * and six otherwise: 123000 gives .123 and 123456 gives .123456.
 */
#include "local_date_time.h"
#include "local_zone.h"

#include <gtest/gtest.h>

namespace zivo {
namespace {

TEST(LocalDateTime, DocumentTextCarriesMicrosecondsOnlyWhenPresent)
{
    EXPECT_EQ(LocalDateTime::fromFields(2026, 6, 17, 9, 0).toString(), u"2026-06-17T09:00:00.000");
    EXPECT_EQ(LocalDateTime::fromFields(2026, 6, 17, 9, 0, 5, 123000).toString(), u"2026-06-17T09:00:05.123");
    EXPECT_EQ(LocalDateTime::fromFields(2026, 6, 17, 9, 0, 5, 123456).toString(), u"2026-06-17T09:00:05.123456");
}

}  // namespace
}  // namespace zivo
