/*
 * Tests that a Bluetooth snapshot survives writing and reading, and that damaged input costs only
 * the damaged parts.
 */
#include "channels/bluetooth_payloads.h"
#include "channels/tests/payload_checks.h"

#include <gtest/gtest.h>

namespace zivo::channels::bluetooth {
using zivo::channels::testing::expectRoundTrip;
using zivo::channels::testing::mapOf;
using zivo::engine::EncodableList;
using zivo::engine::EncodableValue;

TEST(BluetoothPayloads, TheSnapshotReadsBackWhatItWrote) {
    // One case has nearby devices and no current one, the next the reverse.
    expectRoundTrip(BluetoothSnapshot{"Select one device to connect.", false, {{"A1", "Ring"}, {"B2", "Watch"}}, {}});
    expectRoundTrip(
        BluetoothSnapshot{"Connecting to Ring…", false, {}, BluetoothSnapshot::Device{"A1", "Ring", false}});
}

TEST(BluetoothPayloads, TheSnapshotSkipsEntriesOfTheWrongKind) {
    const auto snapshot = BluetoothSnapshot::fromValue(
        mapOf({{"status", "Ready"},
               {"scanning", "yes"},
               {"nearby", EncodableList{EncodableValue("A1"), mapOf({{"id", "B2"}, {"name", "Watch"}})}},
               {"device", mapOf({{"id", "B2"}})}}));
    // The text "yes" isn't true, the bare "A1" is skipped while its neighbour stays, and a device
    // without a name counts as none.
    EXPECT_EQ(snapshot, (BluetoothSnapshot{"Ready", false, {{"B2", "Watch"}}, std::nullopt}));
    EXPECT_EQ(BluetoothSnapshot::fromValue(EncodableValue("Ready")), std::nullopt);
}

}  // namespace zivo::channels::bluetooth
