/*
 * Tests that the frontmost app's answer, two texts and a flag, comes back equal after writing and
 * reading.
 */
#include "channels/desktop_control_payloads.h"
#include "channels/tests/payload_checks.h"

#include <gtest/gtest.h>

namespace zivo::channels::desktop_control {
using zivo::channels::testing::expectRoundTrip;

TEST(DesktopControlPayloads, EveryAnswerReadsBackWhatItWrote) {
    expectRoundTrip(FrontmostApp{"firefox", "firefox", true});
}

}  // namespace zivo::channels::desktop_control
