/*
 * Drives the Add device sheet with a fake host, scripted backend answers and a clock that moves
 * when a test advances the timers. Bluetooth commands pass through a BluetoothChannelHost, so the
 * method names and arguments that reach the host can be checked. A test sets up the answers first,
 * then calls or clicks on the sheet, lets background work run, and reads labels back by object
 * name.
 */
#include "app/devices/views/add_device_sheet.h"

#include "app/devices/bluetooth_channel_host.h"

#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

namespace zivo::devices {
namespace {

using namespace std::chrono_literals;
using assistant::HostAnswer;

// The app's end of the host's Bluetooth channel: answers by method, records
// every call.
class FakeHost final : public assistant::HostVoice {
public:
    QCoro::Task<HostAnswer> call(QString method, Json arguments) override {
        // Recorded before the lookup, so refused calls show up too. A method with no entry in
        // answers gets NotImplemented, which the failed scan below relies on.
        calls.emplace_back(method, arguments);
        const auto it = answers.find(method);
        co_return it == answers.end() ? HostAnswer{HostAnswer::Kind::NotImplemented, {}, {}} : it->second;
    }
    void setEventHandler(assistant::HostEventHandler) override {}

    std::map<QString, HostAnswer> answers;
    std::vector<std::pair<QString, Json>> calls;
};

// Empty both for a missing label and for a hidden one. It asks isHidden() rather than isVisible()
// because the sheet itself is never shown, which would make every label count as invisible.
QString text(const QWidget& sheet, const char* key) {
    const auto* label = sheet.findChild<QLabel*>(QString::fromLatin1(key));
    return label && !label->isHidden() ? label->property("plain").toString() : QString();
}

class AddDeviceSheetTest : public ::testing::Test {
protected:
    AddDeviceSheetTest() { zivo::testing::ensureQtApp(); }

    std::unique_ptr<AddDeviceSheet> make() {
        // Hands out pairAnswers in order and fails once they run out. The path is noted before the
        // throw, so failed requests are counted as well.
        const assistant::BackendRequest request = [this](QString path, std::optional<Json>) -> QCoro::Task<Json> {
            paths.push_back(path);
            if (pairAnswers.empty()) throw std::runtime_error("no backend");
            Json answer = pairAnswers.front();
            pairAnswers.erase(pairAnswers.begin());
            co_return answer;
        };
        return std::make_unique<AddDeviceSheet>(request, bluetooth, clock, timers);
    }

    // Declaration order matters: bluetooth refers to host, and start is read from clock. The sheet
    // keeps references to some of these members, so it must go before the fixture does.
    FakeHost host;
    BluetoothChannelHost bluetooth{host};
    FixedClock clock{Instant{std::chrono::sys_days{std::chrono::year{2026} / 6 / 1}}};
    Instant start = clock.nowInstant();
    // Timer time counts from start, and advancing it sets clock, so the repaint and the expiry
    // check see the same moment.
    platform::FakeTimerSource timers{platform::FakeTimerSource::Clock{
        [this] { return std::chrono::duration_cast<std::chrono::microseconds>(clock.nowInstant() - start); },
        [this](std::chrono::microseconds at) { clock.set(start + at); }}};
    std::vector<Json> pairAnswers;
    std::vector<QString> paths;
};

TEST_F(AddDeviceSheetTest, TheCodeGivesWayToTheExpirySentenceAndANewRequestBringsItBack) {
    const Json link{{"url", "http://192.168.1.20:8767/#pair=abc"}, {"expires_in", 180}, {"status", "Scan."}};
    pairAnswers = {link, link};
    const auto sheet = make();
    zivo::testing::runTask(sheet->pair());
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("pair-qr")));
    EXPECT_EQ(text(*sheet, "pair-link"), QStringLiteral("http://192.168.1.20:8767/#pair=abc"));

    // The link lasts 180 s and still shows at exactly 180; at 181 the sentence has taken its
    // place.
    timers.advance(180s);
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("pair-qr")));
    timers.advance(1s);
    EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("pair-qr")));
    EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("pair-copy")));
    EXPECT_EQ(text(*sheet, "pair-expired"), QStringLiteral("This QR code expired. Generate a new one."));

    zivo::testing::runTask(sheet->pair());
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("pair-qr")));
    EXPECT_EQ(text(*sheet, "pair-expired"), QString());
    // This link was made at 181 s and runs to 361, so at 360 the code is still there.
    timers.advance(179s);
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("pair-qr")));

    // A failed request keeps the link and its expiry as they were.
    zivo::testing::runTask(sheet->pair());
    EXPECT_EQ(text(*sheet, "device-error"),
              QStringLiteral("Could not create pairing link. Check the backend and your Wi-Fi."));
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("pair-qr")));
    // 360 + 2 is 362, past the second link's 361. One second would only reach the boundary, where
    // the code still shows.
    timers.advance(2s);
    EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("pair-qr")));
    EXPECT_EQ(paths, std::vector<QString>(3, QStringLiteral("/connections/pair")));
}

TEST_F(AddDeviceSheetTest, TheBluetoothSegmentFollowsTheHostsStateAndNamesAFailedCall) {
    const auto sheet = make();
    sheet->setMode(QStringLiteral("bluetooth"));
    sheet->setBluetooth(Json::object());
    EXPECT_EQ(text(*sheet, "bluetooth-status"), QStringLiteral("Ready to scan."));
    auto* scan = sheet->findChild<QPushButton*>(QStringLiteral("bluetooth-scan"));
    ASSERT_TRUE(scan);
    scan->click();
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !sheet->error().isEmpty(); }));
    EXPECT_EQ(host.calls.back().first, QStringLiteral("scanBluetooth"));
    EXPECT_EQ(text(*sheet, "device-error"),
              QStringLiteral("The Bluetooth scan didn’t start: Zivo’s Bluetooth service isn’t running."));

    host.answers[QStringLiteral("connectBluetooth")] = HostAnswer{};
    sheet->setBluetooth(Json::parse(R"({"scanning": true, "nearby": [{"id": "AB-1", "name": "Keyboard"}]})"));
    EXPECT_EQ(sheet->findChild<QPushButton*>(QStringLiteral("bluetooth-scan"))->text(),
              QStringLiteral("Stop scanning"));
    sheet->findChild<QPushButton*>(QStringLiteral("bluetooth-connect-AB-1"))->click();
    zivo::testing::drainEvents();
    EXPECT_EQ(host.calls.back(), (std::pair{QStringLiteral("connectBluetooth"), Json("AB-1")}));

    // A device with no further state reads as connecting, and the scan button and connect button
    // go although AB-1 is still listed as nearby.
    sheet->setBluetooth(
        Json::parse(R"({"device": {"name": "Keyboard"}, "nearby": [{"id": "AB-1", "name": "Keyboard"}]})"));
    EXPECT_EQ(text(*sheet, "bluetooth-device-subtitle"), QStringLiteral("Connecting…"));
    EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("bluetooth-scan")));
    EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("bluetooth-connect-AB-1")));

    // Back on Wi-Fi the error goes and the scan stops.
    host.answers[QStringLiteral("stopBluetoothScan")] = HostAnswer{};
    sheet->setBluetooth(Json::object());
    sheet->findChild<QPushButton*>(QStringLiteral("bluetooth-scan"))->click();
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !sheet->error().isEmpty(); }));
    sheet->setMode(QStringLiteral("wifi"));
    // The stop is sent even though the last state map did not mention a scan; draining lets that
    // call reach the host.
    zivo::testing::drainEvents();
    EXPECT_EQ(sheet->error(), QString());
    EXPECT_EQ(host.calls.back().first, QStringLiteral("stopBluetoothScan"));
}

}  // namespace
}  // namespace zivo::devices
