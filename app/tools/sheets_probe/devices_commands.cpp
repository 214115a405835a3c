// The device connection sheet: pairing against a running backend on the
// sheet's own clock, and the Bluetooth segment on a scripted host.
#include "app/backend_link/backend_client.h"
#include "app/base/clock.h"
#include "app/devices/bluetooth_channel_host.h"
#include "app/devices/views/add_device_sheet.h"
#include "app/host_link/voice_channel_host.h"
#include "app/tools/probe/probe_command.h"
#include "app/tools/probe/scripted_host.h"
#include "app/tools/sheets_probe/sheets_world.h"
#include "channels/bluetooth_channel.h"
#include "testing/qt/fake_timer_source.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

namespace zivo::sheets_probe {
namespace {

using probe::fail;
using probe::printJson;
using probe::scriptHost;

// Gives the label's "plain" property as JSON. A missing label and a hidden one both give null, so
// the report cannot tell them apart. The test is isHidden() because isVisible() also needs every
// ancestor to be shown, and the sheet is read here without being shown.
Json textOf(const QWidget& sheet, const char* key) {
    const auto* label = sheet.findChild<QLabel*>(QString::fromLatin1(key));
    return label && !label->isHidden() ? json::fromQString(label->property("plain").toString()) : Json();
}

// The sheet's clock and timers move together, by hand.
struct SheetTime {
    // Midnight UTC on 1 June 2026; a fixed start makes times in the report repeatable.
    FixedClock clock{Instant{std::chrono::sys_days{std::chrono::year{2026} / 6 / 1}}};
    // Members are initialised in the order they are declared, so this has to stay below clock.
    Instant start = clock.nowInstant();
    // The timers keep no time of their own: they read the microseconds since start and write back
    // start plus the new offset. An offset of 90 s puts the clock at 00:01:30. Both functions hold
    // this, so a SheetTime must not be copied or moved, and it has to outlive the sheet that uses
    // it.
    platform::FakeTimerSource timers{platform::FakeTimerSource::Clock{
        [this] { return std::chrono::duration_cast<std::chrono::microseconds>(clock.nowInstant() - start); },
        [this](std::chrono::microseconds at) { clock.set(start + at); }}};
};

// An absent option gives nullopt and leaves problem alone. Bad JSON does not throw: it sets
// problem and still returns the discarded value, so the caller must look at problem before using
// the result. Calls may share one problem; if both options are bad, the later call's text stays.
std::optional<Json> jsonOption(const probe::ProbeArgs& args, const char* name, QString& problem) {
    const auto text = args.option(QString::fromLatin1(name));
    if (!text) return std::nullopt;
    Json value = Json::parse(text->toStdString(), nullptr, false);
    if (value.is_discarded()) problem = QStringLiteral("%1 is not JSON").arg(QString::fromLatin1(name));
    return value;
}

// Clicks the pair button, waits in real time for the backend's answer, then moves the sheet's own
// clock by --after seconds and reports what the sheet shows. An expiry can so be seen without
// waiting for it.
int runPair(const probe::ProbeArgs& args) {
    const auto base = loopbackBase(args.option(QStringLiteral("--base")).value_or(QString()));
    if (!base || !args.positional.isEmpty())
        return fail(
            QStringLiteral("usage: sheets-probe pair --base http://127.0.0.1:PORT [--after SECONDS] [--dark] "
                           "[--out FILE.png]"));
    bool number = true;
    const double after = args.option(QStringLiteral("--after")).value_or(QStringLiteral("0")).toDouble(&number);
    if (!number || after < 0 || after > 86400) return fail(QStringLiteral("--after must be 0 to 86400 seconds"));
    const bool dark = args.flag(QStringLiteral("--dark"));
    const auto app = startApplication(dark);
    assistant::BackendClient client{QUrl(*base)};
    // The probe answers on the host end of this in-process messenger, and the sheet's channel
    // talks on the app end under the same channel name.
    engine::BinaryMessenger messenger;
    engine::MethodChannel host(messenger.hostEnd(), QString::fromLatin1(channels::bluetooth::kName));
    // The sheet needs a Bluetooth host to be built at all; pairing runs with an empty script for
    // it.
    scriptHost(host, Json::object());
    assistant::VoiceChannelHost channel(messenger.appEnd(), channels::bluetooth::kName);
    devices::BluetoothChannelHost bluetooth(channel);
    SheetTime time;
    // The sheet has no parent, so nothing else deletes it; it is deleted by hand below while the
    // client, channel and clock it was given still exist.
    auto* sheet = new devices::AddDeviceSheet(assistant::requestThrough(client), bluetooth, time.clock, time.timers);
    sheet->resize(460, 900);
    sheet->findChild<QPushButton*>(QStringLiteral("pair-button"))->click();
    // Ends on a pairing or on an error. waitUntil() measures its limit with a real timer, so it
    // works although the sheet's clock stands still.
    waitUntil([&] { return sheet->pairing() || !sheet->error().isEmpty(); });
    // 1.5 s becomes 1500000 µs. The largest value, 86400 s, is 86400000000 µs and needs more than
    // 32 bits.
    time.timers.advance(std::chrono::microseconds(qint64(after * 1e6)));
    QCoreApplication::processEvents();
    const auto& pairing = sheet->pairing();
    // Read after the clock has moved. The url is looked up only in an object, as value() throws on
    // other JSON kinds. For qr and copy the report says whether the widget exists, not whether it
    // is hidden.
    Json out{{"url", pairing && pairing->is_object() ? pairing->value("url", Json()) : Json()},
             {"qr", sheet->findChild<QWidget*>(QStringLiteral("pair-qr")) != nullptr},
             {"link", textOf(*sheet, "pair-link")},
             {"note", textOf(*sheet, "pair-note")},
             {"status", textOf(*sheet, "pair-status")},
             {"expired", textOf(*sheet, "pair-expired")},
             {"copy", sheet->findChild<QWidget*>(QStringLiteral("pair-copy")) != nullptr},
             {"button", json::fromQString(sheet->findChild<QPushButton*>(QStringLiteral("pair-button"))->text())},
             {"error", textOf(*sheet, "device-error")}};
    if (const auto file = args.option(QStringLiteral("--out"))) {
        const QSize size(460, 1000);
        if (!savePicture(*sheet, size, dark, *file)) return fail(QStringLiteral("cannot write %1").arg(*file));
        out["out"] = json::fromQString(*file);
        out["width"] = size.width();
        out["height"] = size.height();
    }
    printJson(out);
    delete sheet;
    QCoreApplication::processEvents();
    return 0;
}

// Finds the first button that is not hidden and whose text or accessible name equals the label
// exactly; the accessible name reaches buttons that show no text. With duplicate labels the first
// in findChildren() order wins.
QAbstractButton* buttonNamed(QWidget& sheet, const QString& label) {
    for (auto* button : sheet.findChildren<QAbstractButton*>()) {
        if (!button->isHidden() && (button->text() == label || button->accessibleName() == label)) return button;
    }
    return nullptr;
}

// Gives the sheet a Bluetooth state directly, presses the named buttons in the order given, and
// reports the segment as it then stands. Calls to the host are answered from the --host script.
int runBluetooth(const probe::ProbeArgs& args) {
    QString problem;
    const auto state = jsonOption(args, "--state", problem);
    const auto script = jsonOption(args, "--host", problem);
    // Checked before the usage test, because a malformed --state still yields a value and would
    // otherwise go on to the sheet.
    if (!problem.isEmpty()) return fail(problem);
    if (!state || !args.positional.isEmpty())
        return fail(
            QStringLiteral("usage: sheets-probe bluetooth --state BLUETOOTH-JSON [--host HOST-JSON] "
                           "[--press LABEL]... [--dark] [--out FILE.png]"));
    const bool dark = args.flag(QStringLiteral("--dark"));
    const auto app = startApplication(dark);
    engine::BinaryMessenger messenger;
    engine::MethodChannel host(messenger.hostEnd(), QString::fromLatin1(channels::bluetooth::kName));
    scriptHost(host, script.value_or(Json::object()));
    assistant::VoiceChannelHost channel(messenger.appEnd(), channels::bluetooth::kName);
    devices::BluetoothChannelHost bluetooth(channel);
    SheetTime time;
    // Every backend request fails, so this command runs without a backend.
    const assistant::BackendRequest offline = [](QString, std::optional<Json>) -> QCoro::Task<Json> {
        throw std::runtime_error("no backend");
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself instead of reaching the caller at co_await.
        co_return Json();
    };
    auto* sheet = new devices::AddDeviceSheet(offline, bluetooth, time.clock, time.timers);
    sheet->resize(460, 800);
    sheet->findChild<QPushButton*>(QStringLiteral("mode-bluetooth"))->click();
    sheet->setBluetooth(*state);
    QCoreApplication::processEvents();
    for (const QString& label : args.values(QStringLiteral("--press"))) {
        // Looked up anew for each label, since an earlier press may have changed which buttons
        // exist or are hidden.
        QAbstractButton* button = buttonNamed(*sheet, label);
        if (!button) return fail(QStringLiteral("the sheet shows no button %1").arg(label));
        button->click();
        // One event may queue the next, so a single pass might stop halfway through a reply. Ten
        // passes are a fixed allowance, not a wait for a condition.
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    }
    Json nearby = Json::array();
    for (const auto* connect : sheet->findChildren<QPushButton*>()) {
        if (connect->objectName().startsWith(QStringLiteral("bluetooth-connect-")) && !connect->isHidden()) {
            // The prefix is 18 characters long, so "bluetooth-connect-ab12" gives "ab12".
            nearby.push_back(json::fromQString(connect->objectName().mid(18)));
        }
    }
    const auto* scan = sheet->findChild<QPushButton*>(QStringLiteral("bluetooth-scan"));
    // A null device means the sheet has no device widget, while an object with null fields means
    // the widget is there but its labels are missing or hidden.
    Json out{{"status", textOf(*sheet, "bluetooth-status")},
             {"device", sheet->findChild<QWidget*>(QStringLiteral("bluetooth-device"))
                            ? Json{{"name", textOf(*sheet, "bluetooth-device-name")},
                                   {"subtitle", textOf(*sheet, "bluetooth-device-subtitle")}}
                            : Json()},
             {"scanButton", scan ? json::fromQString(scan->text()) : Json()},
             {"scanning", sheet->findChild<QWidget*>(QStringLiteral("bluetooth-scanning")) != nullptr},
             {"nearby", nearby},
             {"error", textOf(*sheet, "device-error")}};
    if (const auto file = args.option(QStringLiteral("--out"))) {
        if (!savePicture(*sheet, QSize(460, 820), dark, *file))
            return fail(QStringLiteral("cannot write %1").arg(*file));
        out["out"] = json::fromQString(*file);
    }
    printJson(out);
    delete sheet;
    QCoreApplication::processEvents();
    return 0;
}

// The initialiser registers the command before main() looks it up; the variable itself is not
// read. The first list holds options that take a value, the second holds plain flags, so a new
// option must be added here as well as in the function.
[[maybe_unused]] const bool pairRegistered =
    probe::registerProbeCommand("pair", &runPair, {"--base", "--after", "--out"}, {"--dark"});
[[maybe_unused]] const bool bluetoothRegistered =
    probe::registerProbeCommand("bluetooth", &runBluetooth, {"--state", "--host", "--press", "--out"}, {"--dark"});

}  // namespace
}  // namespace zivo::sheets_probe
