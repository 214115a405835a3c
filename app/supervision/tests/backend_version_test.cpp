/*
 * Checks how version texts such as 1.2.0+dev are split, compared and accepted. Parsing is lenient
 * and fills gaps with zeros, while the check for a shipped version is strict. The update decision
 * builds on both halves of a version: the numbers, and the build word when the numbers are equal.
 */
#include "app/supervision/backend_version.h"

#include <gtest/gtest.h>

namespace zivo::supervision {
namespace {

TEST(ParseBackendVersion, ReadsNumbersAndBuildWord) {
    struct Case {
        const char* text;
        std::vector<int> numbers;
        const char* build;
    };
    // Missing numbers are filled up to three, so 1.2 gives {1, 2, 0}, but a fourth is kept. A part
    // that is no number reads as 0 in its place, and with 2+a+b the build word ends at the second
    // plus sign.
    const Case cases[] = {
        {"1.2.0+0123456789", {1, 2, 0}, "0123456789"},
        {" 1.2+dev\n", {1, 2, 0}, "dev"},
        {"1.2.0.7+x", {1, 2, 0, 7}, "x"},
        {"1.x.3", {1, 0, 3}, ""},
        {"2+a+b", {2, 0, 0}, "a"},
        {"", {0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        const BackendVersion version = parseBackendVersion(QString::fromUtf8(c.text));
        EXPECT_EQ(version.numbers, c.numbers) << c.text;
        EXPECT_EQ(version.build, QString::fromUtf8(c.build)) << c.text;
    }
}

TEST(CompareBackendVersions, OnlyTheFirstThreeNumbersCount) {
    EXPECT_LT(compareBackendVersions({1, 2, 0}, {1, 3, 0}), 0);
    EXPECT_GT(compareBackendVersions({2, 0, 0}, {1, 9, 9}), 0);
    EXPECT_EQ(compareBackendVersions({1, 2, 0, 1}, {1, 2, 0, 9}), 0);
}

TEST(BackendNeedsUpdate, ComparesTheRunningAnswerWithTheShippedVersion) {
    struct Case {
        Json running;
        const char* shipped;
        bool needsUpdate;
    };
    // The numbers decide first: a newer backend is left alone whatever its build word. With equal
    // numbers a different build word asks for an update, except when the running one is dev.
    const Case cases[] = {
        {Json::object(), "1.2.0+abc", true},                // answered without a version
        {Json{{"full", ""}}, "1.2.0+abc", true},            // an empty one
        {Json{{"full", 12}}, "1.2.0+abc", true},            // not a text
        {Json{{"full", "1.2.0+dev"}}, "1.2.0+abc", false},  // run from source, same numbers
        {Json{{"full", "1.2.0+abc"}}, "1.2.0+abc", false},  // the shipped one
        {Json{{"full", "1.2.0+abd"}}, "1.2.0+abc", true},   // another build
        {Json{{"full", "1.3.0+old"}}, "1.2.0+abc", false},  // newer
        {Json{{"full", "1.1.9+abc"}}, "1.2.0+abc", true},   // older
        {Json{{"full", "1.2+abc"}}, "1.2.0+abc", false},    // 1.2 reads as 1.2.0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(backendNeedsUpdate(c.running, QString::fromUtf8(c.shipped)), c.needsUpdate) << c.running.dump();
    }
}

TEST(IsShippedVersionText, AcceptsOnlyNumbersPlusABuildWord) {
    for (const char* good : {"1.2.0+0123456789", "1.2.0+dev", "3+x"}) EXPECT_TRUE(isShippedVersionText(good)) << good;
    // The line feed that parsing tolerates at the end is refused here, and so are slashes, spaces
    // and empty number parts.
    for (const char* bad :
         {"", "1.2.0", "1.2.0+", "+dev", "1.2.0+../x", "1.2.0+a b", "1..2+x", "1.2.0+dev\n", "1.2.0+a/b"})
        EXPECT_FALSE(isShippedVersionText(QString::fromUtf8(bad))) << bad;
}

}  // namespace
}  // namespace zivo::supervision
