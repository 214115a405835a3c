// `bluetooth`: the Bluetooth LE link on a hand-driven central and fake
// timers, stepped from standard input.
#include "app/host_link/voice_channel_host.h"
#include "app/tools/probe/probe_command.h"
#include "host/services/bluetooth/zivo_bluetooth.h"
#include "host/tools/hostctl/hostctl_inputs.h"
#include "testing/host_bluetooth/fake_ble_central.h"
#include "testing/qt/fake_timer_source.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <chrono>
#include <iostream>
#include <string>

namespace zivo::hostctl {
namespace {

using host::BleAdapterState;
using probe::fail;
using probe::printJson;

// Matches the exact spelling, case included; no value for any other text. Both the `--adapter`
// option and the `adapter` step read their state through it.
std::optional<BleAdapterState> adapterOf(const QString& name) {
    static const std::pair<const char*, BleAdapterState> names[] = {
        {"unknown", BleAdapterState::Unknown},         {"resetting", BleAdapterState::Resetting},
        {"unsupported", BleAdapterState::Unsupported}, {"unauthorized", BleAdapterState::Unauthorized},
        {"poweredOff", BleAdapterState::PoweredOff},   {"poweredOn", BleAdapterState::PoweredOn},
    };
    for (const auto& [text, state] : names) {
        if (name == QLatin1String(text)) return state;
    }
    return std::nullopt;
}

std::optional<QUuid> uuidOf(const QString& text) {
    const QUuid id = QUuid::fromString(text);
    // `fromString` reports text it cannot parse as a null UUID, so that result is taken as a
    // failure.
    if (id.isNull()) return std::nullopt;
    return id;
}

class Run {
public:
    // The members, `link_` among them, are already built when this body runs. It sets the starting
    // state directly, while a later `adapter` step goes through `setState`.
    explicit Run(BleAdapterState adapter) { radio_.state = adapter; }

    // One step; the reason when it is not one.
    std::optional<QString> step(const QString& line) {
        const QString verb = line.section(QLatin1Char(' '), 0, 0);
        // Everything after the first space, so a name with spaces stays whole. Verbs that take no
        // argument demand that this is empty, and extra words make them fall through to "not a
        // step".
        const QString rest = line.section(QLatin1Char(' '), 1).trimmed();
        if (verb == QLatin1String("scan") && rest.isEmpty()) {
            link_.scan();
        } else if (verb == QLatin1String("stop-scan") && rest.isEmpty()) {
            link_.stopScan();
        } else if (verb == QLatin1String("connect")) {
            // Passed on as typed, without a UUID check here, so the link itself gets to see odd
            // input.
            link_.connect(rest);
        } else if (verb == QLatin1String("disconnect") && rest.isEmpty()) {
            link_.disconnect();
        } else if (verb == QLatin1String("adapter")) {
            const auto state = adapterOf(rest);
            if (!state)
                return QStringLiteral(
                    "adapter STATE: unknown, unsupported, unauthorized, poweredOff, "
                    "resetting or poweredOn");
            radio_.setState(*state);
        } else if (verb == QLatin1String("discover")) {
            return discover(rest);
        } else if (verb == QLatin1String("did-connect") || verb == QLatin1String("did-fail") ||
                   verb == QLatin1String("did-disconnect")) {
            return callback(verb, rest);
        } else if (verb == QLatin1String("advance")) {
            const auto seconds = numberOf(rest);
            if (!seconds || *seconds < 0) return QStringLiteral("advance takes seconds");
            // Fractions are kept down to a microsecond and cut off below that: 1.5 becomes 1500000
            // microseconds.
            timers_.advance(
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(*seconds)));
        } else if (verb == QLatin1String("print") && rest.isEmpty()) {
            printJson({{"t", t()}, {"snapshot", assistant::jsonOf(link_.snapshot())}});
        } else {
            return QStringLiteral("not a step");
        }
        // The central's first state report comes on the next turn.
        timers_.advance(std::chrono::microseconds(0));
        return std::nullopt;
    }

private:
    double t() const { return std::chrono::duration<double>(now_).count(); }

    // discover UUID NAME-JSON|null [connectable=true|false]
    std::optional<QString> discover(QString rest) {
        // The line is taken apart from its end, because the JSON name may contain spaces. With
        // UUID "My Lamp" connectable=true, the flag and the space before it, 17 characters, are
        // chopped first; the first space then separates the UUID, and what remains is the name.
        const QString usage = QStringLiteral("discover UUID NAME-JSON|null [connectable=true|false]");
        // Stays without a value when the flag is absent, which the delegate receives as distinct
        // from false.
        std::optional<bool> connectable;
        static const QRegularExpression flag(QStringLiteral("\\s+connectable=(true|false)$"));
        if (const auto match = flag.match(rest); match.hasMatch()) {
            connectable = match.captured(1) == QLatin1String("true");
            rest.chop(match.capturedLength());
        }
        const auto id = uuidOf(rest.section(QLatin1Char(' '), 0, 0));
        const auto name = jsonOf(rest.section(QLatin1Char(' '), 1));
        // JSON null stands for a device that gives no name; a number, list or object is refused.
        if (!id || !name || !(name->is_null() || name->is_string())) return usage;
        if (!radio_.delegate) return QStringLiteral("discover needs a scan first");
        const std::optional<QString> local =
            name->is_string() ? std::optional<QString>(json::toQString(*name)) : std::nullopt;
        radio_.delegate->discovered(*id, local, std::nullopt, connectable);
        // `step` returns straight from here and skips its own zero advance, so work due at the
        // present time is run here.
        timers_.advance(std::chrono::microseconds(0));
        return std::nullopt;
    }

    // did-connect UUID, did-fail UUID, did-disconnect UUID [error]
    std::optional<QString> callback(const QString& verb, const QString& rest) {
        // The suffix is six characters with its space, the same six chopped off before the UUID is
        // read. It is recognised for each of the three verbs but accepted only for
        // `did-disconnect`, so `did-fail UUID error` gets the usage text.
        const bool error = rest.endsWith(QLatin1String(" error"));
        const auto id = uuidOf(error ? rest.chopped(6) : rest);
        if (!id || (error && verb != QLatin1String("did-disconnect")))
            return verb + QStringLiteral(" UUID") + (verb == QLatin1String("did-disconnect") ? " [error]" : "");
        // Checked after the syntax, so a malformed line gets its usage text even before a scan.
        if (!radio_.delegate) return verb + QStringLiteral(" needs a scan first");
        if (verb == QLatin1String("did-connect")) {
            radio_.delegate->connected(*id);
        } else if (verb == QLatin1String("did-fail")) {
            radio_.delegate->failedToConnect(*id);
        } else {
            radio_.delegate->disconnected(*id, error);
        }
        timers_.advance(std::chrono::microseconds(0));
        return std::nullopt;
    }

    // The order of these members matters: the timers read and write `now_`, and the link is built
    // from the radio and the timers. Declared last, the link is also destroyed first, while what
    // it was given still exists.
    platform::FakeTimerSource::Duration now_{0};
    platform::FakeTimerSource timers_{{[this] { return now_; }, [this](auto time) { now_ = time; }}};
    host::testing::FakeBleCentral::Control radio_;
    // Prints a line of its own for a change the link reports, so one step may print several lines
    // or none. The key "changed" sets these apart from the "snapshot" that `print` asks for.
    host::ZivoBluetooth link_{host::testing::FakeBleCentral::factory(radio_, timers_), timers_, [this] {
                                  printJson({{"t", t()}, {"changed", assistant::jsonOf(link_.snapshot())}});
                              }};
};

// Runs the steps in order and stops at the first one refused, giving the reason followed by the
// line. Blank lines are skipped, and the end of the input is success. A bad option fails before
// any input is read.
int runBluetooth(const probe::ProbeArgs& args) {
    if (!args.positional.isEmpty()) return fail(QStringLiteral("bluetooth reads its steps from standard input"));
    BleAdapterState adapter = BleAdapterState::PoweredOn;
    if (const auto text = args.option(QStringLiteral("--adapter"))) {
        const auto state = adapterOf(*text);
        if (!state)
            return fail(
                QStringLiteral("--adapter is unknown, unsupported, unauthorized, poweredOff, resetting or poweredOn"));
        adapter = *state;
    }
    // QCoreApplication keeps references to `argc` and `argv`, so these locals are declared before
    // it and outlive it.
    int argc = 1;
    char name[] = "zivo-hostctl";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    Run run(adapter);
    std::string text;
    while (std::getline(std::cin, text)) {
        const QString line = QString::fromStdString(text).trimmed();
        if (line.isEmpty()) continue;
        if (const auto why = run.step(line)) return fail(QStringLiteral("%1: %2").arg(*why, line));
    }
    return 0;
}

// Initialising this constant is what registers the command, before `main` looks for one; its value
// is not read here.
const bool bluetoothCommandRegistered = probe::registerProbeCommand("bluetooth", &runBluetooth, {"--adapter"});

}  // namespace
}  // namespace zivo::hostctl
