/*
 * Checks the rules behind the device sheet without building any widgets: QR encoding and painting,
 * the pairing panel's choices, and the Bluetooth panel's reading and failure sentences. Most tests
 * run a table of cases through one function, with a trace naming the failing row. The QR test goes
 * further and has an external reader decode the painted image. Times are passed in as fixed
 * instants, so expiry is tested without waiting.
 */
#include "app/devices/bluetooth_view.h"
#include "app/devices/pairing_view.h"
#include "app/devices/qr_code.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zivo::devices {
namespace {

using namespace std::chrono_literals;

// What a phone's reader finds in the code as drawn on the sheet.
QByteArray decoded(const QrMatrix& matrix) {
    // The 180-pixel code sits inside a 12-pixel margin on each side: 12 + 180 + 12 = 204.
    QImage image(204, 204, QImage::Format_RGB32);
    // A new QImage has undefined content, and paintQr leaves the margin alone, so the quiet zone
    // has to be filled here.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintQr(painter, QRectF(12, 12, 180, 180), matrix);
    // Painting must be finished before the image is saved.
    painter.end();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("qr.png"));
    image.save(file);
    QProcess reader;
    // With --raw the reader prints the bare content, without a symbol type in front of it.
    reader.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    // Waits at most 20 seconds; a reader that fails gives empty output, which then fails the
    // caller's comparison.
    reader.waitForFinished(20000);
    QByteArray out = reader.readAllStandardOutput();
    // The reader ends its output with a newline that is not part of the code; just one is removed,
    // so the comparison stays exact.
    if (out.endsWith('\n')) out.chop(1);
    return out;
}

TEST(QrCodeTest, TheCodeHoldsTheLinkExactlyAtTheSmallestVersion) {
    // The reader is an external program, so a machine without it skips the test instead of failing
    // it.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) GTEST_SKIP() << "zbarimg is missing";
    struct Case {
        QByteArray link;
        int size;  // modules a side: 17 + 4 × version
    };
    // Six characters repeated eight times give 48 bytes, enough to cut 43 from.
    const QByteArray token = QByteArray("Zq9_-x").repeated(8);
    // The links are 74, 30 and 172 bytes long, which at error correction level M need versions 5,
    // 3 and 9. Their sides follow as 17 + 4 × 5 = 37, 17 + 4 × 3 = 29 and 17 + 4 × 9 = 53.
    // Changing a link's length can change its expected size.
    const Case cases[] = {
        {"http://192.168.1.20:8767/#pair=" + token.left(43), 37},
        {"http://10.0.0.7:8767/#pair=AbC", 29},
        {"http://[fe80::1]:8767/#pair=" + token.repeated(3), 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        const auto matrix = encodeQr(c.link);
        ASSERT_TRUE(matrix);
        EXPECT_EQ(matrix->size, c.size);
        EXPECT_EQ(decoded(*matrix), c.link);
    }
}

TEST(QrCodeTest, ALinkOfAnyLengthNeverBreaksTheEncoder) {
    // Empty input is turned away before the encoder is called.
    EXPECT_FALSE(encodeQr(QByteArray()));
    // 2000 bytes still fit, as version 40 at level M holds 2331 bytes.
    EXPECT_TRUE(encodeQr(QByteArray(2000, 'a')));
    // Beyond the largest version's capacity there is no code at all.
    EXPECT_FALSE(encodeQr(QByteArray(4000, 'a')));
    // A megabyte of zero bytes also ends in no code. The length is passed along with the data, so
    // the zeros do not cut it short.
    EXPECT_FALSE(encodeQr(QByteArray(1 << 20, '\0')));
}

TEST(PairingViewTest, TheSegmentFollowsTheAnswerAndItsExpiry) {
    // A fixed start, so each row states its time as an offset from it.
    const Instant t0{std::chrono::sys_days{std::chrono::year{2026} / 3 / 1}};
    // This answer carries a status as well, yet the rows using it expect none: a usable link takes
    // precedence.
    const Json link = Json::parse(R"({"url": "http://192.168.1.20:8767/#pair=abc", "expires_in": 180,
                                      "status": "Scan on your phone using the same Wi-Fi."})");
    // A null url counts as no link, which lets the status through.
    const Json noLan = Json::parse(R"({"url": null, "expires_in": 180,
                                       "status": "No LAN address found. Connect your Mac to Wi-Fi and try again."})");
    struct Case {
        const char* name;
        std::optional<Json> pairing;
        Instant now;
        bool starting;
        std::optional<QString> link;
        std::optional<QString> status;
        bool expired;
        QString button;
    };
    const std::optional<QString> none;
    const QString url = QStringLiteral("http://192.168.1.20:8767/#pair=abc");
    // The rows at 180 s and one microsecond later pin down both sides of the expiry limit. The row
    // one hour later shows that an answer without a link never reads as expired.
    const Case cases[] = {
        {"before the first answer", std::nullopt, t0, false, none, none, false, "Create QR code"},
        {"while asking", std::nullopt, t0, true, none, none, false, "Starting…"},
        {"a link", link, t0 + 10s, false, url, none, false, "Create new QR code"},
        {"at the expiry itself", link, t0 + 180s, false, url, none, false, "Create new QR code"},
        {"just after it", link, t0 + 180s + 1us, false, none, none, true, "Create new QR code"},
        {"no LAN address", noLan, t0, false, none,
         QStringLiteral("No LAN address found. Connect your Mac to Wi-Fi and try again."), false, "Create new QR code"},
        {"no LAN address long after: nothing expired", noLan, t0 + 1h, false, none,
         QStringLiteral("No LAN address found. Connect your Mac to Wi-Fi and try again."), false, "Create new QR code"},
        {"url of the wrong type, no status", Json{{"url", 5}, {"status", false}}, t0, false, none, none, false,
         "Create new QR code"},
        {"empty url", Json{{"url", ""}, {"status", "s"}}, t0, false, none, QStringLiteral("s"), false,
         "Create new QR code"},
        {"not a map", Json::array(), t0, false, none, none, false, "Create new QR code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets the same expiry, even those without an answer or a link, so a row shows as
        // expired only when it also has a link that could run out.
        const PairingView view = pairingView(c.pairing, t0 + 180s, c.now, c.starting);
        EXPECT_EQ(view.link, c.link);
        EXPECT_EQ(view.status, c.status);
        EXPECT_EQ(view.expired, c.expired);
        EXPECT_EQ(view.button, c.button);
        // Being in the middle of a request is the one thing that disables the button.
        EXPECT_EQ(view.buttonEnabled, !c.starting);
    }
}

TEST(BluetoothViewTest, TheSegmentReadsAnyStateMap) {
    // The device column holds the expected subtitle, or nothing when no device should be shown.
    struct Case {
        const char* name;
        Json state;
        QString status;
        std::optional<QString> device;
        QString scanButton;
        std::size_t nearby;
    };
    // In the row with entries, the nearby list has two maps and one text. The map without an id
    // still counts and the text is dropped, which gives 2.
    const Case cases[] = {
        {"empty", Json::object(), "Ready to scan.", std::nullopt, "Scan for devices", 0},
        {"not a map", Json("on"), "Ready to scan.", std::nullopt, "Scan for devices", 0},
        {"scanning with entries", Json::parse(R"({"status": "Scanning…", "scanning": true,
                         "nearby": [{"id": "A-1", "name": "Keyboard"}, {"name": 3}, "junk"]})"),
         "Scanning…", std::nullopt, "Stop scanning", 2},
        {"scanning as a text is not scanning", Json{{"scanning", "true"}, {"nearby", "x"}}, "Ready to scan.",
         std::nullopt, "Scan for devices", 0},
        {"connecting", Json::parse(R"({"device": {"name": "Headset"}})"), "Ready to scan.",
         QStringLiteral("Connecting…"), "Scan for devices", 0},
        {"connected", Json::parse(R"({"device": {"name": "Headset", "connected": true}, "status": "Linked."})"),
         "Linked.", QStringLiteral("Bluetooth link connected"), "Scan for devices", 0},
        {"device not a map", Json{{"device", "Headset"}}, "Ready to scan.", std::nullopt, "Scan for devices", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BluetoothView view = bluetoothView(c.state);
        EXPECT_EQ(view.status, c.status);
        // The subtitle is wrapped in an optional so that a missing device and a wrong subtitle
        // both show up as a mismatch.
        EXPECT_EQ(view.device ? std::optional(view.device->subtitle) : std::nullopt, c.device);
        EXPECT_EQ(view.scanButton, c.scanButton);
        EXPECT_EQ(view.nearby.size(), c.nearby);
    }
}

// Each failed Bluetooth command says which step failed and why.
TEST(BluetoothFailureText, NamesTheStepAndTheReason) {
    struct Case {
        BluetoothCommand command;
        BluetoothFailure failure;
        const char* reason;
        const char* text;
    };
    // The refused rows cover the ending: a reason without a full stop gains one, a reason that has
    // one keeps it, and a reason of spaces leaves just the opening clause.
    const Case cases[] = {
        {BluetoothCommand::scan, BluetoothFailure::noService, "",
         "The Bluetooth scan didn’t start: Zivo’s Bluetooth service isn’t running."},
        {BluetoothCommand::scan, BluetoothFailure::refused, "No Bluetooth adapter was found",
         "The Bluetooth scan didn’t start: No Bluetooth adapter was found."},
        {BluetoothCommand::stopScan, BluetoothFailure::unreachable, "",
         "The Bluetooth scan didn’t stop: Zivo couldn’t reach its Bluetooth service."},
        {BluetoothCommand::connect, BluetoothFailure::refused, "The device did not answer.",
         "Zivo couldn’t connect to that device: The device did not answer."},
        {BluetoothCommand::disconnect, BluetoothFailure::refused, "  ", "Zivo couldn’t disconnect that device."},
    };
    for (const Case& c : cases) {
        // The expected texts hold typographic apostrophes, so both sides are decoded as UTF-8.
        EXPECT_EQ(bluetoothFailureText(c.command, c.failure, QString::fromUtf8(c.reason)), QString::fromUtf8(c.text))
            << c.text;
    }
}

}  // namespace
}  // namespace zivo::devices
