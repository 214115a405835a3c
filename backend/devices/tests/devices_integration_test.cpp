/*
 * Switches devices over the HTTP interface of a running backend and checks the replies and the
 * state that remains.
 */
#include <gtest/gtest.h>

#include "testing/backend/backend_process.h"

namespace zivo::testing {
namespace {

using nlohmann::json;

TEST(DevicesApi, SwitchesKnownDevicesOnly) {
    BackendProcess backend;
    auto answer = backend.post("/devices/set", json{{"name", "Desk lamp"}, {"active", true}});
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json["devices"],
              json({{"Desk lamp", true}, {"Living room lights", false}, {"Bedroom speaker", false}}));
    // The reply to a switch carries other parts of the snapshot too, not just the devices.
    EXPECT_TRUE(answer.json["notes"].is_array());

    // An unknown name, a text instead of a boolean, and a missing state.
    for (const json& bad : {json{{"name", "Toaster"}, {"active", true}}, json{{"name", "Desk lamp"}, {"active", "off"}},
                            json{{"name", "Desk lamp"}}}) {
        answer = backend.post("/devices/set", bad);
        EXPECT_EQ(answer.status, 400) << bad;
        EXPECT_EQ(answer.error(), "Unknown device or invalid state") << bad;
    }
    // The refused "off" must not have changed the lamp switched on above.
    EXPECT_EQ(backend.get("/state").json["devices"]["Desk lamp"], true);
}

}  // namespace
}  // namespace zivo::testing
