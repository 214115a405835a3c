/*
 * Checks that random tokens and ids have the expected length and alphabet and do not repeat, and
 * pins the hash and the secret comparison to fixed answers.
 */
#include "backend/remote/secure_tokens.h"

#include <gtest/gtest.h>

#include <set>

namespace zivo::remote {
namespace {

TEST(SecureTokens, LengthsAlphabetsAndFreshness) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string pairing = randomUrlToken(24);
        const std::string bearer = randomUrlToken(32);
        const std::string id = randomHexId(12);
        // Base64url without padding turns 3 bytes into 4 characters, so 24 bytes give 32 and 32
        // bytes give 43. Hex doubles instead: 12 bytes give 24.
        EXPECT_EQ(pairing.size(), 32u);
        EXPECT_EQ(bearer.size(), 43u);
        EXPECT_EQ(id.size(), 24u);
        EXPECT_EQ(bearer.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
        // `insert` reports false for a bearer already in the set, so a repeat within the 50 rounds
        // fails.
        EXPECT_TRUE(seen.insert(bearer).second);
    }
}

TEST(SecureTokens, Sha256AndComparison) {
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(sameSecret("token", "token"));
    EXPECT_FALSE(sameSecret("token", "tokem"));
    EXPECT_FALSE(sameSecret("token", "token2"));
    EXPECT_FALSE(sameSecret("", "x"));
}

}  // namespace
}  // namespace zivo::remote
