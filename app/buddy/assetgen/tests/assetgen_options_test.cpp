/*
 * Tests the command line parser, both for the options it accepts and for the exact wording of its
 * refusals.
 */
#include "app/buddy/assetgen/assetgen_options.h"

#include <gtest/gtest.h>

namespace zivo::buddy::assetgen {
namespace {

TEST(AssetgenOptions, ReadsTheFolderAndTheSheet) {
    const auto parsed = parseAssetgenOptions({"--sheet", "s.png", "--out", "dir"});
    // Stops the test here on failure, because the lines below dereference the options.
    ASSERT_TRUE(parsed.options) << parsed.error.toStdString();
    EXPECT_EQ(parsed.options->out, "dir");
    EXPECT_EQ(parsed.options->sheet, "s.png");
    // The sheet is optional and stays unset when it is not asked for.
    EXPECT_FALSE(parseAssetgenOptions({"--out", "dir"}).options->sheet);
}

TEST(AssetgenOptions, RefusesWhatItDoesNotKnow) {
    // An empty value counts as a missing one, and an argument without dashes is refused like an
    // unknown option.
    const struct {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {{"--out", "dir", "--size", "2"}, "unknown option --size"},
        {{"dir"}, "unknown option dir"},
        {{"--out"}, "--out needs a value"},
        {{"--out", ""}, "--out needs a value"},
        {{"--sheet", "s.png"}, "--out DIR is required"},
        {{}, "--out DIR is required"},
    };
    for (const auto& c : cases) {
        const auto parsed = parseAssetgenOptions(c.arguments);
        // Prints the arguments, so that a failure shows which row it came from.
        EXPECT_FALSE(parsed.options) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.error, c.error);
    }
}

}  // namespace
}  // namespace zivo::buddy::assetgen
