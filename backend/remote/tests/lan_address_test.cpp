#include "backend/remote/lan_address.h"

#include <gtest/gtest.h>

namespace zivo::remote {
namespace {

TEST(LanAddress, PrivateRanges) {
    for (const char* address : {"10.0.0.7", "172.16.4.2", "172.31.255.1", "192.168.1.20"}) {
        EXPECT_TRUE(isPrivateIpv4(address)) << address;
    }
    for (const char* address : {"172.32.0.1", "8.8.8.8", "127.0.0.1", "0.0.0.0", "192.169.0.1", "nonsense"}) {
        EXPECT_FALSE(isPrivateIpv4(address)) << address;
    }
}

TEST(LanAddress, OverrideNeverMeansEveryInterface) {
    EXPECT_EQ(lanAddress(std::string("127.0.0.1")), "127.0.0.1");
    EXPECT_FALSE(lanAddress(std::string("0.0.0.0")));
    EXPECT_FALSE(lanAddress(std::string("my-mac.local")));
    // Without an override the answer is private or none, whatever network the machine has.
    const auto found = lanAddress(std::nullopt);
    EXPECT_TRUE(!found || isPrivateIpv4(*found));
}

}  // namespace
}  // namespace zivo::remote
