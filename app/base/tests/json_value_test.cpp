#include "app/base/json_value.h"

#include <gtest/gtest.h>

namespace zivo {
namespace {

// Maps from a host or the backend may lack a member or carry it in another
// type; every reader answers its empty value instead of throwing.
TEST(JsonMemberTest, ReadersAnswerEmptyForMissingMembersAndOtherTypes) {
    const Json map = {{"name", "Pixel"}, {"on", true}, {"off", false}, {"count", 3}, {"yes", "true"}};
    struct Case {
        Json map;
        const char* name;
        QString text;
        bool isTrue;
    };
    const Case cases[] = {
        {map, "name", QStringLiteral("Pixel"), false},
        {map, "on", QString(), true},
        {map, "off", QString(), false},
        {map, "count", QString(), false},
        {map, "yes", QStringLiteral("true"), false},
        {map, "missing", QString(), false},
        {Json::array({"name"}), "name", QString(), false},
        {Json("name"), "name", QString(), false},
        {Json(), "name", QString(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json::memberText(c.map, c.name), c.text) << c.map.dump() << " " << c.name;
        EXPECT_EQ(json::memberIsTrue(c.map, c.name), c.isTrue) << c.map.dump() << " " << c.name;
    }
    EXPECT_EQ(json::member(map, "count"), Json(3));
    EXPECT_TRUE(json::member(map, "missing").is_null());
    EXPECT_TRUE(json::member(Json(), "name").is_null());
}

}  // namespace
}  // namespace zivo
