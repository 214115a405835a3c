/*
 * Checks that header dates give the expected epoch seconds and that unreadable ones give nothing.
 */
#include <gtest/gtest.h>

#include "backend/mail/message/mail_date.h"

namespace zivo::mail {
namespace {

// The first four forms name one instant, since 10:30 at +0100 is 09:30 UTC; the trailing "(UTC)"
// comment changes nothing.
TEST(MailDate, ReadsTheFormsMailUses) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"Tue, 15 Jan 2027 09:30:00 +0000", 1800005400},
        {"Tue, 15 Jan 2027 10:30:00 +0100", 1800005400},
        {"15 Jan 2027 09:30:00 GMT", 1800005400},
        {"Tue, 15 Jan 2027 09:30:00 +0000 (UTC)", 1800005400},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& [header, seconds] : cases) EXPECT_EQ(parseMailDate(header), seconds) << header;
}

}  // namespace
}  // namespace zivo::mail
