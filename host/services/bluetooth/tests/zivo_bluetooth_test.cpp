/*
 * Takes ZivoBluetooth through scanning, choosing, connecting and disconnecting, mostly against a
 * fake central and a clock moved by hand. The fixture keeps a snapshot for every report; the tests
 * play the central by calling radio.delegate, then compare the status sentence, the selection and
 * the journal of commands. The central is made by the first scan, so scanNow or connectRing must
 * come before the delegate is used. The last tests turn to the Qt central: two check its pure
 * conversions, and one runs on the system's own Bluetooth and so has to accept several outcomes.
 */
#include "host/services/bluetooth/zivo_bluetooth.h"
#include "host/services/bluetooth/qt_ble_central.h"
#include "testing/host_bluetooth/fake_ble_central.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

namespace zivo::host {
namespace {

using channels::bluetooth::BluetoothSnapshot;
using testing::FakeBleCentral;
using namespace std::chrono_literals;

// Upper case, as idText writes identifiers, so these strings can be compared directly with
// snapshots and journal entries.
const QString kRing = QStringLiteral("3F2A9C10-0000-4000-8000-00000000000A");
const QString kWatch = QStringLiteral("7B00D1E2-0000-4000-8000-00000000000B");

// The link is declared last, so it is built after the clock, the radio and the report list it uses
// and is destroyed before them. Its callback reads the link itself, which works because the
// constructor sends no report.
class ZivoBluetoothTest : public ::testing::Test {
protected:
    platform::FakeTimerSource timers;
    FakeBleCentral::Control radio;
    std::vector<BluetoothSnapshot> reports;
    ZivoBluetooth link{FakeBleCentral::factory(radio, timers), timers, [this] { reports.push_back(link.state()); }};

    // The first scan, once the central's first state report has come.
    void scanNow() {
        link.scan();
        // Moving the clock by nothing runs what is already due, here the new central's state
        // report. On a later scan the central exists, and link.scan() has already begun by itself.
        timers.advance(0us);
    }
    void see(const QString& id, std::optional<QString> name, std::optional<bool> connectable = std::nullopt) {
        // The assertion returns from this helper when no central has been made, so the null
        // delegate is not called.
        ASSERT_TRUE(radio.delegate);
        radio.delegate->discovered(QUuid::fromString(id), name, std::nullopt, connectable);
    }
    // Taken from the last report and not from link.state(), so a status that was changed but never
    // reported fails the test.
    QString status() const { return reports.empty() ? QString() : reports.back().status; }
    // Scans, finds the ring and the watch, and starts linking the ring.
    void connectRing() {
        scanNow();
        see(kRing, QStringLiteral("Ring"));
        see(kWatch, QStringLiteral("Watch"));
        // Both devices are known by now, so a test can also try the watch while the ring is
        // selected.
        link.connect(kRing);
    }
    QStringList names() const {
        QStringList out;
        for (const auto& n : link.state().nearby) out << n.name;
        return out;
    }
};

TEST_F(ZivoBluetoothTest, AdapterStatesBecomeSentencesAndOnlyAnAdapterThatIsOnScans) {
    struct Case {
        BleAdapterState state;
        const char* status;
    };
    // Resetting and Unknown share the waiting sentence. PoweredOn shows the scan sentence because
    // beginScanIfReady goes on to scan instead of reporting the adapter.
    const Case cases[] = {
        {BleAdapterState::Unsupported, "Bluetooth LE is not supported on this computer."},
        {BleAdapterState::Unauthorized, "Allow Zivo to use Bluetooth in Settings → Bluetooth."},
        {BleAdapterState::PoweredOff, "Turn on Bluetooth in Settings."},
        {BleAdapterState::Resetting, "Waiting for Bluetooth…"},
        {BleAdapterState::Unknown, "Waiting for Bluetooth…"},
        {BleAdapterState::PoweredOn, "Scanning for compatible Bluetooth LE devices…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        platform::FakeTimerSource clock;
        FakeBleCentral::Control adapter;
        adapter.state = c.state;
        std::vector<BluetoothSnapshot> seen;
        // Only the number of reports matters here, so empty snapshots are stored.
        ZivoBluetooth bluetooth(FakeBleCentral::factory(adapter, clock), clock, [&] { seen.push_back({}); });
        EXPECT_EQ(bluetooth.state().status, "Ready to scan for Bluetooth LE devices.");
        bluetooth.scan();
        EXPECT_TRUE(seen.empty()) << "the central's first state report comes later";
        clock.advance(0us);
        // Either the adapter's sentence or the start of the scan is reported, not both, as
        // beginScanIfReady returns after the first.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(bluetooth.state().status, c.status);
        EXPECT_EQ(bluetooth.state().scanning, c.state == BleAdapterState::PoweredOn);
    }
}

TEST_F(ZivoBluetoothTest, AScanAskedForWhileOffStartsWhenBluetoothComesOn) {
    radio.state = BleAdapterState::PoweredOff;
    scanNow();
    EXPECT_EQ(status(), "Turn on Bluetooth in Settings.");
    // The earlier request is still remembered, so the state report alone starts the scan. The
    // single journal entry below shows that no scan was sent while the adapter was off.
    radio.setState(BleAdapterState::PoweredOn);
    EXPECT_EQ(status(), "Scanning for compatible Bluetooth LE devices…");
    EXPECT_EQ(radio.journal, QStringList{"scan"});
}

TEST_F(ZivoBluetoothTest, WithoutAnyCentralTheAdapterReadsAsUnsupported) {
    // An empty factory gives no central, so scan reports at once without waiting for a state
    // report, and connect is refused before it would use the central.
    ZivoBluetooth bare({}, timers, [this] { reports.push_back({}); });
    bare.scan();
    EXPECT_EQ(bare.state().status, "Bluetooth LE is not supported on this computer.");
    EXPECT_FALSE(bare.state().scanning);
    bare.connect(kRing);
    EXPECT_EQ(bare.state().status, "Device unavailable. Scan again.");
}

TEST_F(ZivoBluetoothTest, DiscoveryListsConnectableDevicesByNameInCodePointOrder) {
    scanNow();
    // No connectable value means unknown, and such a device is listed; only an explicit false
    // leaves one out.
    see(kRing, QStringLiteral("beta"));
    see(kWatch, QStringLiteral("Hidden"), false);  // says it takes no connection
    see(QStringLiteral("00000001-0000-4000-8000-000000000001"), QStringLiteral("Alpha"), true);
    see(QStringLiteral("00000002-0000-4000-8000-000000000002"), QStringLiteral("alpha"));
    see(QStringLiteral("00000003-0000-4000-8000-000000000003"), QStringLiteral("Alpha"));
    // U+FF21 sorts before U+1F600 by code point, after it by UTF-16 unit.
    see(QStringLiteral("00000004-0000-4000-8000-000000000004"), QString::fromUcs4(U"\U0001F600"));
    see(QStringLiteral("00000005-0000-4000-8000-000000000005"), QString::fromUcs4(U"\uFF21"));
    see(QStringLiteral("3f2a0000-0000-4000-8000-000000000006"), std::nullopt);
    // The first code points rise as 65, 65, 85, 97, 98, 0xFF21 and 0x1F600. The device without a
    // name gets its label from the first four characters of its id, so it sorts under U, between
    // the upper-case and lower-case names.
    EXPECT_EQ(names(), (QStringList{"Alpha", "Alpha", "Unnamed device 3F2A", "alpha", "beta",
                                    QString::fromUcs4(U"\uFF21"), QString::fromUcs4(U"\U0001F600")}));
    const auto nearby = link.state().nearby;
    EXPECT_EQ(nearby[0].id, "00000001-0000-4000-8000-000000000001") << "equal names keep the order they were found";
    EXPECT_EQ(nearby[2].id, "3F2A0000-0000-4000-8000-000000000006") << "ids are upper case";

    // The system's own name stands in for an advertised one.
    radio.delegate->discovered(QUuid::fromString(QStringLiteral("00000007-0000-4000-8000-000000000007")), std::nullopt,
                               QStringLiteral("Keyboard"), std::nullopt);
    EXPECT_TRUE(names().contains("Keyboard"));
}

TEST_F(ZivoBluetoothTest, TheListStopsAtFiftyAndEachScanStartsEmpty) {
    scanNow();
    for (int i = 0; i < 60; ++i) {
        // The counter is padded to twelve digits, so 7 ends the id in 000000000007 and no two ids
        // are equal.
        see(QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')),
            QStringLiteral("Device %1").arg(i));
    }
    // Devices 0 to 49 fill the list; 50 to 59 are turned away before anything is stored or
    // reported.
    EXPECT_EQ(link.state().nearby.size(), 50u);
    const std::size_t reported = reports.size();
    // Id 1 is already listed, but the size check comes before the search for a known entry, so
    // there is neither a new name nor a report.
    see(QStringLiteral("00000000-0000-4000-8000-000000000001"), QStringLiteral("Renamed"));
    EXPECT_EQ(reports.size(), reported) << "a known device is ignored too once the list is full";

    // The scan timer fires within these 15 seconds and calls stopScan, which picks its sentence by
    // whether the list is empty.
    timers.advance(15s);
    EXPECT_EQ(status(), "Select one device to connect.");
    EXPECT_FALSE(reports.back().scanning);
    EXPECT_EQ(reports.back().nearby.size(), 50u) << "the list stays after the scan";
    // Starting again clears the list. Nothing is seen this time, so the scan closes with the other
    // sentence.
    scanNow();
    EXPECT_TRUE(link.state().nearby.empty());
    timers.advance(15s);
    EXPECT_EQ(status(), "No Bluetooth LE devices found. Try scanning again.");
}

TEST_F(ZivoBluetoothTest, ConnectingLinksTheChosenDevice) {
    connectRing();
    EXPECT_EQ(radio.journal, (QStringList{"scan", "stopScan", "connect " + kRing}));
    EXPECT_EQ(status(), "Connecting to Ring…");
    EXPECT_EQ(link.state().device, (BluetoothSnapshot::Device{kRing, "Ring", false}));
    // stopScan runs before the device is selected and so reports its own sentence. Selecting first
    // would leave that sentence out.
    EXPECT_EQ(reports[reports.size() - 2].status, "Select one device to connect.") << "the scan ends first";

    radio.delegate->connected(QUuid::fromString(kRing));
    EXPECT_EQ(status(), "Bluetooth link connected. Data features depend on the device’s supported services.");
    EXPECT_EQ(link.state().device, (BluetoothSnapshot::Device{kRing, "Ring", true}));
    // The attempt's timer was dropped when the link came up, so a minute, four times its 15
    // seconds, changes nothing.
    timers.advance(60s);
    EXPECT_TRUE(link.state().device->connected) << "no time-out once linked";

    link.disconnect();
    EXPECT_EQ(status(), "Disconnecting…");
    EXPECT_EQ(radio.journal.last(), "cancel " + kRing);
    EXPECT_TRUE(link.state().device) << "the selection stays until the central says it is gone";
    // The test gives the central's answer by hand. Without an error it reads as a wanted end, and
    // only now is the selection cleared.
    radio.delegate->disconnected(QUuid::fromString(kRing), false);
    EXPECT_EQ(status(), "Bluetooth device disconnected.");
    EXPECT_FALSE(link.state().device);
}

TEST_F(ZivoBluetoothTest, AnAttemptThatTimesOutIsCancelledAndEndsWithTheDisconnect) {
    connectRing();
    // The two steps pin the limit: still connecting at 14 seconds, timed out at 15.
    timers.advance(14s);
    EXPECT_EQ(status(), "Connecting to Ring…");
    timers.advance(1s);
    EXPECT_EQ(status(), "Connection timed out. Try another compatible device.");
    EXPECT_EQ(radio.journal.last(), "cancel " + kRing);
    // The time-out only asks for the cancel. The selection waits for the disconnect report, which
    // then replaces the time-out sentence with its own.
    EXPECT_TRUE(link.state().device);
    radio.delegate->disconnected(QUuid::fromString(kRing), false);
    EXPECT_EQ(status(), "Bluetooth device disconnected.");
    EXPECT_FALSE(link.state().device);
}

TEST_F(ZivoBluetoothTest, FailedAndLostLinksClearTheSelection) {
    connectRing();
    radio.delegate->failedToConnect(QUuid::fromString(kWatch));
    EXPECT_EQ(status(), "Connecting to Ring…") << "another device's failure changes nothing";
    radio.delegate->failedToConnect(QUuid::fromString(kRing));
    EXPECT_EQ(status(), "Couldn’t connect. The device may need its own companion app.");
    EXPECT_FALSE(link.state().device);
    // The failure dropped the attempt's timer along with the selection, so the full 15 seconds can
    // pass without another report.
    timers.advance(15s);
    EXPECT_EQ(status(), "Couldn’t connect. The device may need its own companion app.") << "no late time-out";

    // The watch can be linked without a new scan, because neither stopping a scan nor a failed
    // link empties the device list.
    link.connect(kWatch);
    radio.delegate->connected(QUuid::fromString(kWatch));
    // The error flag is what turns the plain disconnect sentence into the one for a lost link.
    radio.delegate->disconnected(QUuid::fromString(kWatch), true);
    EXPECT_EQ(status(), "Bluetooth connection lost. Scan to reconnect.");
    EXPECT_FALSE(link.state().device);
}

TEST_F(ZivoBluetoothTest, OneDeviceAtATime) {
    connectRing();
    // Both refusals below return before the central is called, so the journal must stay as it is
    // here.
    const QStringList before = radio.journal;
    link.connect(kWatch);
    EXPECT_EQ(status(), "Only one Bluetooth connection is allowed. Disconnect it first.");
    link.scan();
    EXPECT_EQ(status(), "Disconnect the current Bluetooth device before scanning.");
    EXPECT_EQ(radio.journal, before);

    // A link that comes up for another device is dropped at once, unreported.
    const std::size_t reported = reports.size();
    radio.delegate->connected(QUuid::fromString(kWatch));
    EXPECT_EQ(radio.journal.last(), "cancel " + kWatch);
    EXPECT_EQ(reports.size(), reported);
    EXPECT_FALSE(link.state().device->connected);
}

TEST_F(ZivoBluetoothTest, TurningBluetoothOffDropsTheLink) {
    connectRing();
    radio.delegate->connected(QUuid::fromString(kRing));
    // The state report alone clears the selection, with no disconnect report from the central. The
    // adapter's sentence is reported after the clearing, so that one snapshot shows both.
    radio.setState(BleAdapterState::PoweredOff);
    EXPECT_EQ(status(), "Turn on Bluetooth in Settings.");
    EXPECT_FALSE(link.state().device);
}

TEST_F(ZivoBluetoothTest, ConnectRefusesWhatTheCurrentScanDidNotFind) {
    link.connect(kRing);
    EXPECT_EQ(status(), "Device unavailable. Scan again.") << "before any scan";
    scanNow();
    see(kRing, QStringLiteral("Ring"));
    // In turn: text of the wrong length, empty text, the 38-character form with braces, and a
    // well-formed id that this scan has not seen.
    for (const QString& id : {QStringLiteral("not-a-uuid"), QString(), QStringLiteral("{") + kRing + "}", kWatch}) {
        SCOPED_TRACE(id.toStdString());
        link.connect(id);
        EXPECT_EQ(status(), "Device unavailable. Scan again.");
        EXPECT_FALSE(link.state().device);
    }
    link.connect(kRing.toLower());
    EXPECT_EQ(status(), "Connecting to Ring…") << "the id's case does not matter";

    // A device from an earlier scan is gone once a new scan starts.
    radio.delegate->disconnected(QUuid::fromString(kRing), false);
    // The disconnect above freed the selection; without it this scan would be refused. Its start
    // empties the list, the ring included.
    scanNow();
    link.connect(kRing);
    EXPECT_EQ(status(), "Device unavailable. Scan again.");

    // With nothing selected no cancel is sent, and the sentence from ending the scan is replaced
    // by the one below.
    link.disconnect();
    EXPECT_EQ(status(), "No Bluetooth device connected.");
}

TEST(QtBleCentralTest, AdapterStateFromWhatQtReports) {
    using Agent = QBluetoothDeviceDiscoveryAgent;
    struct Case {
        bool valid, on;
        Agent::Error error;
        BleAdapterState state;
    };
    // A missing adapter wins over a power flag that says on, and so does an error, as
    // PoweredOffError with the flag set shows. With NoError and an adapter present, the flag
    // decides.
    const Case cases[] = {
        {false, true, Agent::NoError, BleAdapterState::Unsupported},
        {true, true, Agent::NoError, BleAdapterState::PoweredOn},
        {true, false, Agent::NoError, BleAdapterState::PoweredOff},
        {true, true, Agent::PoweredOffError, BleAdapterState::PoweredOff},
        {true, true, Agent::MissingPermissionsError, BleAdapterState::Unauthorized},
        {true, true, Agent::InvalidBluetoothAdapterError, BleAdapterState::Unsupported},
        {true, true, Agent::InputOutputError, BleAdapterState::Resetting},
    };
    for (const Case& c : cases) EXPECT_EQ(QtBleCentral::stateOf(c.valid, c.on, c.error), c.state);
}

TEST(QtBleCentralTest, AddressesBecomeStableDistinctUuids) {
    const QUuid id = QtBleCentral::idOfAddress(QStringLiteral("AA:BB:CC:DD:EE:01"));
    // The address is brought to one case before it is hashed, so two spellings of it share an id,
    // while one changed digit gives another.
    EXPECT_EQ(id, QtBleCentral::idOfAddress(QStringLiteral("aa:bb:cc:dd:ee:01")));
    EXPECT_NE(id, QtBleCentral::idOfAddress(QStringLiteral("AA:BB:CC:DD:EE:02")));
    const QString text = ZivoBluetooth::idText(id);
    // 32 hexadecimal digits and 4 hyphens without braces, which is the form that connect accepts
    // back.
    EXPECT_EQ(text.size(), 36);
    EXPECT_EQ(text, text.toUpper());
    EXPECT_FALSE(text.contains('{'));
}

// On this machine's Bluetooth, whatever it is (often none at all), a scan ends
// in a sentence, never a crash.
TEST(QtBleCentralTest, AScanOnTheSystemsBluetoothEndsInASentence) {
    // This clock is never moved, so the scan's own time limit does not fire. The Qt central posts
    // its state through Qt's event loop instead, and the wait below is for that report.
    platform::FakeTimerSource timers;
    int reportsSeen = 0;
    ZivoBluetooth bluetooth([](BleCentralDelegate& d) { return std::make_unique<QtBleCentral>(d); }, timers,
                            [&] { ++reportsSeen; });
    bluetooth.scan();
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return reportsSeen > 0; }));
    const BluetoothSnapshot state = bluetooth.state();
    // Resetting needs no entry of its own, as it shares its sentence with Unknown.
    const QStringList sentences = {ZivoBluetooth::adapterStatus(BleAdapterState::Unsupported),
                                   ZivoBluetooth::adapterStatus(BleAdapterState::Unauthorized),
                                   ZivoBluetooth::adapterStatus(BleAdapterState::PoweredOff),
                                   ZivoBluetooth::adapterStatus(BleAdapterState::Unknown),
                                   "Scanning for compatible Bluetooth LE devices…"};
    EXPECT_TRUE(sentences.contains(state.status)) << state.status.toStdString();
    // The flag comes from the discovery agent and the sentence from ZivoBluetooth, so this checks
    // that the two agree.
    EXPECT_EQ(state.scanning, state.status == sentences.last());
    bluetooth.stopScan();
}

}  // namespace
}  // namespace zivo::host
