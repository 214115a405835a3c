/*
 * Checks which override values are accepted and how the chosen base joins with a path. The first
 * test feeds a table of values straight to the parser; the second goes through the process
 * environment, so its steps depend on their order.
 */
#include "backend/upstream/service_address.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace zivo::upstream {
namespace {

TEST(LoopbackOverride, AcceptsOnlyPlainHttpToThisMachine) {
    struct Case {
        const char* value;
        const char* base;  // nullptr: refused
    };
    // Accepted values come back without their trailing slash. In the `/v1` case the text after the
    // last colon is `80/v1`, which is five characters long and so is refused only at its slash.
    const Case cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://localhost:9/", "http://localhost:9"},
        {"http://127.0.0.1:65535", "http://127.0.0.1:65535"},
        {"https://127.0.0.1:8080", nullptr},
        {"http://127.0.0.2:8080", nullptr},
        {"http://api.example.com:443", nullptr},
        {"http://127.0.0.1.example.com:80", nullptr},
        {"http://user@127.0.0.1:80", nullptr},
        {"http://127.0.0.1", nullptr},
        {"http://127.0.0.1:", nullptr},
        {"http://127.0.0.1:0", nullptr},
        {"http://127.0.0.1:65536", nullptr},
        {"http://127.0.0.1:80/v1", nullptr},
        {"http://127.0.0.1:8a", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const OverrideResult result = loopbackOverride(c.value);
        if (c.base) {
            // Must be fatal, because the next line reads the optional.
            ASSERT_TRUE(result.address) << c.value << ": " << result.error;
            EXPECT_EQ(result.address->base, c.base) << c.value;
        } else {
            EXPECT_FALSE(result.address) << c.value;
            EXPECT_FALSE(result.error.empty()) << c.value;
        }
    }
}

// The variable belongs to the whole process, so it is cleared before the first check and again at
// the end; the checks are non-fatal, so a failed comparison still reaches that clean-up.
TEST(ServiceAddress, TheSwitchReplacesSchemeAndHostButKeepsPaths) {
    ::unsetenv("ZIVO_TEST_SERVICE_BASE");
    EXPECT_EQ(serviceAddress("https://api.example.com", "ZIVO_TEST_SERVICE_BASE").url("/v1/things"),
              "https://api.example.com/v1/things");
    ::setenv("ZIVO_TEST_SERVICE_BASE", "http://127.0.0.1:4321", 1);
    EXPECT_EQ(serviceAddress("https://api.example.com", "ZIVO_TEST_SERVICE_BASE").url("/v1/things"),
              "http://127.0.0.1:4321/v1/things");
    ::setenv("ZIVO_TEST_SERVICE_BASE", "http://evil.example.com:80", 1);
    EXPECT_THROW(serviceAddress("https://api.example.com", "ZIVO_TEST_SERVICE_BASE"), std::invalid_argument);
    ::unsetenv("ZIVO_TEST_SERVICE_BASE");
}

}  // namespace
}  // namespace zivo::upstream
