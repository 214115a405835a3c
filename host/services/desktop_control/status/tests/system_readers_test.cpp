/*
 * Checks the readers under the status reports against small folder trees, real shell scripts and
 * scripted command results. `tree` lays out files as the kernel does below its system folders, and
 * the battery, network and backlight tests read them back, mostly as the sentence a user would
 * hear. `program` writes small scripts for the focus switch to run. The volume test scripts what
 * `pactl` prints and then compares the commands run after the two reads. Each temporary folder is
 * removed with its object, so that object has to outlive the reading.
 */
#include "host/services/desktop_control/status/backlight.h"
#include "host/services/desktop_control/status/focus_switch.h"
#include "host/services/desktop_control/status/network_reader.h"
#include "host/services/desktop_control/status/pactl_volume.h"
#include "host/services/desktop_control/status/power_supply_reader.h"
#include "platform/launch_agent/doubles/scripted_process_runner.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace zivo::host::desktop_control {
namespace {

using Files = std::map<QString, QString>;

// A tree of small files under a temporary root.
QString tree(const QTemporaryDir& root, const Files& files) {
    // Parent folders are made as needed, so a key such as “wireless/.keep” serves to create the
    // folder itself. Each file gets a closing newline, which the readers have to cope with when
    // they parse a number or a word.
    for (const auto& [path, text] : files) {
        const QString full = root.filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8() + '\n');
    }
    return root.path();
}

TEST(PowerSupplyReader, FirstInternalBatteryWithItsChargeAndMains) {
    struct Case {
        const char* name;
        Files files;
        std::optional<QString> sentence;
    };
    // Charge is now divided by full, and time left is now divided by the rate. 30000000 of
    // 40000000 is 75%, and at 20000000 it lasts 1.5 hours, spoken as about 2. 1000 of 4000 is 25%,
    // and at 2000 it lasts half an hour. Without those files the percentage comes from `capacity`,
    // with no time. The status “Full” wins over a capacity of 97, and a battery whose scope is
    // “Device” is passed over.
    const Case cases[] = {
        {"discharging, energy and power",
         {{"class/power_supply/AC/type", "Mains"},
          {"class/power_supply/AC/online", "0"},
          {"class/power_supply/BAT0/type", "Battery"},
          {"class/power_supply/BAT0/status", "Discharging"},
          {"class/power_supply/BAT0/energy_now", "30000000"},
          {"class/power_supply/BAT0/energy_full", "40000000"},
          {"class/power_supply/BAT0/power_now", "20000000"}},
         "Battery is at 75%, about 2 hours left."},
        {"discharging, charge and current",
         {{"class/power_supply/BAT1/type", "Battery"},
          {"class/power_supply/BAT1/status", "Discharging"},
          {"class/power_supply/BAT1/charge_now", "1000"},
          {"class/power_supply/BAT1/charge_full", "4000"},
          {"class/power_supply/BAT1/current_now", "2000"}},
         "Battery is at 25%, about 30 minutes left."},
        {"discharging without a rate",
         {{"class/power_supply/BAT0/type", "Battery"},
          {"class/power_supply/BAT0/status", "Discharging"},
          {"class/power_supply/BAT0/capacity", "64"}},
         "Battery is at 64%."},
        {"charging on mains",
         {{"class/power_supply/ADP1/type", "Mains"},
          {"class/power_supply/ADP1/online", "1"},
          {"class/power_supply/BAT0/type", "Battery"},
          {"class/power_supply/BAT0/status", "Charging"},
          {"class/power_supply/BAT0/capacity", "80"}},
         "Battery is at 80% and charging."},
        {"plugged and full",
         {{"class/power_supply/AC/type", "Mains"},
          {"class/power_supply/AC/online", "1"},
          {"class/power_supply/BAT0/type", "Battery"},
          {"class/power_supply/BAT0/status", "Full"},
          {"class/power_supply/BAT0/capacity", "97"}},
         "Battery is full."},
        {"no mains supply: not charging means plugged",
         {{"class/power_supply/BAT0/type", "Battery"},
          {"class/power_supply/BAT0/status", "Not charging"},
          {"class/power_supply/BAT0/capacity", "80"}},
         "Battery is at 80% and plugged in."},
        {"a mouse's battery is not the computer's",
         {{"class/power_supply/hidpp_battery_0/type", "Battery"},
          {"class/power_supply/hidpp_battery_0/scope", "Device"},
          {"class/power_supply/hidpp_battery_0/capacity", "50"}},
         std::nullopt},
        {"no battery", {{"class/power_supply/AC/type", "Mains"}, {"class/power_supply/AC/online", "1"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir root;
        const auto source = readPowerSource(tree(root, c.files));
        // No source means no reading, and no reading means no sentence. That is how the mouse and
        // the mains-only cases reach their empty result.
        const auto reading = source ? batteryReading(*source) : std::nullopt;
        EXPECT_EQ(batteryText(reading, false), c.sentence);
    }
}

TEST(NetworkReader, DefaultRouteAndInterfaceKinds) {
    const QString header = QStringLiteral("Iface\tDestination\tGateway\tFlags\n");
    struct Case {
        const char* name;
        Files files;
        QString sentence;
    };
    // A route counts as the default when its destination is all zeros, so the eth0 line with
    // 0000A8C0 in the third case does not connect anything. An interface is Wi-Fi when it has a
    // `wireless` folder, and Wi-Fi is reported ahead of Ethernet even when listed second. The two
    // `flags` values differ only in the lowest bit, which is set while an interface is up.
    const Case cases[] = {
        {"Ethernet",
         {{"proc/net/route", header + "eth0\t00000000\t0101A8C0\t0003"}, {"sys/class/net/eth0/type", "1"}},
         "Connected by Ethernet."},
        {"Wi-Fi in use beside Ethernet",
         {{"proc/net/route", header + "eth0\t00000000\t0101A8C0\t0003\nwlan0\t00000000\t0101A8C0\t0003"},
          {"sys/class/net/eth0/type", "1"},
          {"sys/class/net/wlan0/type", "1"},
          {"sys/class/net/wlan0/wireless/.keep", ""},
          {"sys/class/net/wlan0/flags", "0x1003"}},
         "Wi-Fi is on and you’re online."},
        {"Wi-Fi switched off, no route",
         {{"proc/net/route", header + "eth0\t0000A8C0\t00000000\t0001"},
          {"sys/class/net/wlan0/wireless/.keep", ""},
          {"sys/class/net/wlan0/flags", "0x1002"}},
         "Wi-Fi is off."},
        {"no route file", {}, "Wi-Fi is off."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir root;
        // The returned path is not needed, because the two roots below are folders inside the
        // tree. In the last case neither of them exists, and the reader still has to give a state.
        tree(root, c.files);
        EXPECT_EQ(networkText(networkFromFiles(root.filePath("sys"), root.filePath("proc"))), c.sentence);
    }
}

TEST(Backlight, FirstInNameOrderWithARange) {
    const QTemporaryDir root;
    // By name `acpi_video0` comes first, but its maximum of 0 leaves no range to set, so it is
    // skipped. `zz` is usable but sorts after `intel_backlight`.
    tree(root, {{"class/backlight/acpi_video0/brightness", "3"},
                {"class/backlight/acpi_video0/max_brightness", "0"},
                {"class/backlight/intel_backlight/brightness", "400"},
                {"class/backlight/intel_backlight/max_brightness", "1000"},
                {"class/backlight/zz/brightness", "1"},
                {"class/backlight/zz/max_brightness", "10"}});
    const auto device = firstBacklight(root.path());
    ASSERT_TRUE(device);
    EXPECT_EQ(device->name, QStringLiteral("intel_backlight"));
    EXPECT_EQ(device->max, 1000);
    ASSERT_TRUE(setBrightnessInFile(*device, 525));
    // Read again from the folder, because `device` still holds the 400 from before the write.
    EXPECT_EQ(firstBacklight(root.path())->brightness, 525);

    const QTemporaryDir empty;
    EXPECT_FALSE(firstBacklight(empty.path()));
}

// Closing the file flushes the script and also lets it run: Linux refuses to execute a file that
// is still open for writing. With `executable` false the script exists but cannot be started.
QString program(const QTemporaryDir& dir, const QString& name, const QByteArray& body, bool executable = true) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

TEST(FocusSwitch, RunsTheUsersProgramAndReadsItsExit) {
    const QTemporaryDir dir;
    // The first script creates this file, so its presence shows that the program really ran and
    // that the result was not just a default.
    const QString marker = dir.filePath(QStringLiteral("ran"));
    program(dir, QStringLiteral("Zivo Focus On"), "echo on >> '" + marker.toUtf8() + "'");
    program(dir, QStringLiteral("Zivo Focus Off"), "exit 1");
    platform::QtProcessRunner runner;
    // The empty second option means there is no `dunstctl` to fall back on, so the outcome rests
    // on the user's script alone: exit 0 is success and exit 1 is failure.
    FocusSwitch own(runner, {dir.path(), {}});
    EXPECT_TRUE(testing::runTask(own.turn(true)));
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_FALSE(testing::runTask(own.turn(false)));

    const QTemporaryDir bare;
    program(bare, QStringLiteral("Zivo Focus On"), "exit 0", false);
    // A script without the execute permission counts as missing, and with no fallback the switch
    // fails. The temporary switch lives until the end of the statement, by which time `runTask`
    // has finished its coroutine.
    EXPECT_FALSE(testing::runTask(FocusSwitch(runner, {bare.path(), {}}).turn(true)));

    // Without the user's programs, the notification server's pause.
    platform::ScriptedProcessRunner scripted;
    // The same folder with its script that cannot run, but now with a fallback. The single
    // recorded line shows that only `dunstctl` was started.
    EXPECT_TRUE(testing::runTask(FocusSwitch(scripted, {bare.path(), "/usr/bin/dunstctl"}).turn(true)));
    EXPECT_EQ(scripted.lines, QStringList{"/usr/bin/dunstctl set-paused true"});
}

// `pactl --format=json list sinks` with the default output "out" and another.
QString sinks(const char* outVolume, bool muted) {
    // “other” is listed first and at 5%, so a reader that took the first sink instead of the
    // default one would be caught. Both values go in through one `arg` call, which does not search
    // inserted text for more markers, so percent signs in the volume stay as they are.
    return QStringLiteral(R"([{"name":"other","mute":false,"volume":{"mono":{"value_percent":"5%"}}},)"
                          R"({"name":"out","mute":%1,"volume":%2,"balance":0.00}])")
        .arg(muted ? "true" : "false", QString::fromUtf8(outVolume));
}

TEST(PactlVolume, ReadsThenChangesTheDefaultOutput) {
    const QString pactl = QStringLiteral("/usr/bin/pactl");
    const char* at95 = R"({"front-left":{"value":62259,"value_percent":"95%"},"front-right":{"value_percent":"95%"}})";
    struct Case {
        VolumeRequest request;
        QString listed;
        QStringList changes;
        std::optional<VolumeReading> answer;
    };
    // Up and down move by 10: 95 up would be 105 and is held at 100, and 95 down is 85. Up also
    // unmutes, while down and setting 0 keep the mute. Channels are averaged and rounded, so 40
    // and 61 make 50.5 and read as 51, and a sink at 150% reads as 100. A percentage that is no
    // number, a default sink that is not listed and output that is not JSON each give no answer.
    const Case cases[] = {
        {{"up", {}}, sinks(at95, true), {"set-sink-volume out 100%", "set-sink-mute out 0"}, VolumeReading{100, false}},
        {{"set", 0}, sinks(at95, true), {"set-sink-volume out 0%"}, VolumeReading{0, true}},
        {{"down", {}}, sinks(at95, true), {"set-sink-volume out 85%"}, VolumeReading{85, true}},
        {{"mute", {}}, sinks(at95, false), {"set-sink-mute out 1"}, VolumeReading{95, true}},
        {{"get", {}},
         sinks(R"({"a":{"value_percent":"40%"},"b":{"value_percent":"61%"}})", false),
         {},
         VolumeReading{51, false}},
        {{"get", {}}, sinks(R"({"mono":{"value_percent":"150%"}})", false), {}, VolumeReading{100, false}},
        {{"get", {}}, sinks(R"({"mono":{"value_percent":"loud"}})", false), {}, std::nullopt},
        {{"get", {}},
         QStringLiteral(R"([{"name":"other","mute":false,"volume":{"m":{"value_percent":"5%"}}}])"),
         {},
         std::nullopt},
        {{"get", {}}, QStringLiteral("Connection failure"), {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.action.toStdString() + " " + c.listed.toStdString());
        platform::ScriptedProcessRunner runner;
        // Results are looked up by the full command line and hold the exit code, the output and
        // the error text. The newline after “out” has to be trimmed, or the name would match no
        // listed sink.
        runner.outcomes[pactl + " get-default-sink"] = {0, QStringLiteral("out\n"), {}};
        runner.outcomes[pactl + " --format=json list sinks"] = {0, c.listed, {}};
        EXPECT_EQ(testing::runTask(PactlVolume(runner, pactl).run(c.request)), c.answer);
        QStringList changes;
        // The first two lines are the reads, so only what follows them is compared, without the
        // path of `pactl`. The order counts too: the volume is set before the unmute.
        for (const QString& line : runner.lines.mid(2)) changes.push_back(line.section(u' ', 1));
        EXPECT_EQ(changes, c.changes);
    }

    platform::ScriptedProcessRunner failing;
    failing.outcomes[pactl + " get-default-sink"] = {0, QStringLiteral("out\n"), {}};
    failing.outcomes[pactl + " --format=json list sinks"] = {0, sinks(at95, false), {}};
    // Only the volume change fails. The reads succeed, yet the whole request gives no answer
    // instead of reporting a level that was not set.
    failing.failing = QStringList{pactl + " set-sink-volume out 100%"};
    EXPECT_EQ(testing::runTask(PactlVolume(failing, pactl).run({"up", {}})), std::nullopt);
    // No sound server: pactl exits with an error.
    platform::ScriptedProcessRunner noServer;
    noServer.outcomes[pactl + " get-default-sink"] = {1, {}, QStringLiteral("Connection failure")};
    EXPECT_EQ(testing::runTask(PactlVolume(noServer, pactl).run({"get", {}})), std::nullopt);
    // Without pactl nothing runs.
    platform::ScriptedProcessRunner none;
    EXPECT_EQ(testing::runTask(PactlVolume(none, {}).run({"get", {}})), std::nullopt);
    // An empty path has to be noticed before a command is built, so the runner sees nothing at
    // all.
    EXPECT_TRUE(none.lines.isEmpty());
}

}  // namespace
}  // namespace zivo::host::desktop_control
