/*
 * Pins down which arguments textInput and appInput accept, how they tidy them, and the exact
 * sentence a refusal carries.
 */
#include "backend/shell/tool_arguments.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zivo::shell {
namespace {

using nlohmann::json;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(ToolArguments, TextAndAppNamesAreChecked) {
    EXPECT_EQ(textInput({{"query", "  cats  "}}, "query", 10), "cats");
    EXPECT_EQ(textInput({{"title", nullptr}}, "title", 80, false), "");
    // Blank, one character too long (11 against a limit of 10) and not a string: the three share
    // one message.
    for (const json& query : {json("   "), json("elevenchars"), json(5)}) {
        EXPECT_THAT(
            [&] {
                textInput({{"query", query}}, "query", 10);
            },
            ThrowsMessage<ToolError>(StrEq("query must be text of 1 to 10 characters.")))
            << query;
    }
    EXPECT_EQ(appInput({{"app", "TextEdit.app"}}, "app"), "TextEdit");
    EXPECT_EQ(appInput({{"app", "Adobe Photoshop (Beta)"}}, "app"), "Adobe Photoshop (Beta)");
    EXPECT_THAT(
        [] {
            // An app name must begin with a word character, so the leading dot is already enough
            // for a refusal.
            appInput({{"app", "../evil"}}, "app");
        },
        ThrowsMessage<ToolError>(StrEq("Use the app’s installed name, such as Firefox or Chromium.")));
}

}  // namespace
}  // namespace zivo::shell
