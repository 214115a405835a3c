/*
 * Checks that a tool is registered under the name in its schema: a name already taken or missing
 * is refused, and a lookup of an unknown name gives a null pointer.
 */
#include "backend/shell/server_tools.h"

#include <gtest/gtest.h>

#include "backend/shell/tool_schema.h"

namespace zivo::shell {
namespace {

using nlohmann::json;

TEST(ServerTools, ANameIsRegisteredOnce) {
    ServerTools tools;
    const auto answer = [](const char* text) { return [text](ToolCall&) { return std::string(text); }; };
    tools.add(functionTool("notes_read", "Read.", {}), answer("first"));
    EXPECT_THROW(tools.add(functionTool("notes_read", "Read again.", {}), answer("second")), std::invalid_argument);
    EXPECT_THROW(tools.add(json{{"type", "function"}}, answer("nameless")), std::invalid_argument);
    // Neither refused call may leave an entry behind, and the first description must survive.
    ASSERT_EQ(tools.all().size(), 1u);
    EXPECT_EQ(tools.find("notes_read")->schema["description"], "Read.");
    EXPECT_EQ(tools.find("notes_search"), nullptr);
}

}  // namespace
}  // namespace zivo::shell
