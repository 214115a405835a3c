/*
 * Runs the hostctl program as a child process with one JSON action at a time and checks the
 * sentence it answers about storage, battery, network, brightness, focus or volume. The helpers
 * build on each other: one starts the tool, the next checks its exit code and takes out the
 * answer, the last takes out the sentence. Temporary folders take the place of the home folder,
 * the focus folder and the kernel's file trees, so a test decides what the tool finds there. The
 * volume test talks to a real PulseAudio server started by its fixture, and pactl confirms what
 * the tool changed.
 */
#include "testing/app/probe_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/statvfs.h>
#include <cmath>

using namespace std::chrono_literals;

namespace {

// The caller's options come after the fixed desktop option and the JSON action goes last. The
// environment is the test's own unless one is passed, which is how the volume test points the tool
// at its private server.
zivo::testing::ProbeRun fakeDesktopMac(
    const QStringList& args, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    return zivo::testing::runProbe(QStringLiteral(HOSTCTL_PATH), QStringList{"mac", "--desktop", "fake:{}"} + args, 20s,
                                   environment);
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value. A failed run is
// recorded and the test goes on: a missing answer reads as an empty object, so later comparisons
// fail instead of crashing.
QJsonObject answerOf(const zivo::testing::ProbeRun& run) {
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    return run.json().value(QStringLiteral("answer")).toObject();
}

QString message(const zivo::testing::ProbeRun& run) {
    return answerOf(run).value(QStringLiteral("message")).toString();
}

// Makes the parent folders first, so a test can name a deep kernel path directly. The newline is
// added because the kernel's own files end with one, and the tool has to cope with it. A failed
// ASSERT leaves only this helper, not the calling test.
void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text + '\n');
}

// Decimal gigabytes rounded to a whole number: 499600000000 bytes give "500 GB". It has to round
// as the tool does, or the storage sentence won't match.
QString gigabytes(double bytes) {
    return QStringLiteral("%1 GB").arg(static_cast<long long>(std::round(bytes / 1e9)));
}

TEST(HostctlMacStatus, StorageIsTheHomeFoldersFileSystem) {
    const QTemporaryDir home;
    struct statvfs info {};
    ASSERT_EQ(::statvfs(QFile::encodeName(home.path()).constData(), &info), 0);
    // f_bavail counts the blocks an ordinary user may still fill, while f_bfree would add those
    // reserved for root. Both counts are in units of f_frsize, not f_bsize, and the product is
    // taken in double so that a large disk can't overflow it.
    const double free = static_cast<double>(info.f_bavail) * static_cast<double>(info.f_frsize);
    const double total = static_cast<double>(info.f_blocks) * static_cast<double>(info.f_frsize);
    // From 999.5e9 bytes the rounding would give "1000 GB"; 999.4e9 still gives "999 GB".
    if (total >= 999.5e9) GTEST_SKIP() << "the sentence would be in terabytes";
    EXPECT_EQ(message(fakeDesktopMac({"--home", home.path(), R"({"kind":"storage"})"})),
              QStringLiteral("You have %1 free of %2.").arg(gigabytes(free), gigabytes(total)));
    // The folder "gone" is not created, so its file system can't be asked for and the tool answers
    // with a sentence instead of failing.
    EXPECT_EQ(message(fakeDesktopMac({"--home", home.filePath("gone"), R"({"kind":"storage"})"})),
              QStringLiteral("The system couldn’t read your storage."));
}

TEST(HostctlMacStatus, BatteryFromAKernelFileTree) {
    const QTemporaryDir sys;
    // The tree is still empty here, and a missing power_supply folder has to read as no battery
    // rather than as an error.
    EXPECT_EQ(message(fakeDesktopMac({"--sysfs", sys.path(), R"({"kind":"battery"})"})),
              QStringLiteral("This computer has no battery."));
    write(sys.filePath("class/power_supply/BAT0/type"), "Battery");
    write(sys.filePath("class/power_supply/BAT0/status"), "Discharging");
    // 20000000 of 40000000 is 50%. At a draw of 40000000 the remaining 20000000 lasts half an
    // hour, hence the 30 minutes expected below.
    write(sys.filePath("class/power_supply/BAT0/energy_now"), "20000000");
    write(sys.filePath("class/power_supply/BAT0/energy_full"), "40000000");
    write(sys.filePath("class/power_supply/BAT0/power_now"), "40000000");
    EXPECT_EQ(message(fakeDesktopMac({"--sysfs", sys.path(), R"({"kind":"battery"})"})),
              QStringLiteral("Battery is at 50%, about 30 minutes left."));
}

TEST(HostctlMacStatus, NetworkFallbackReadsTheKernelFilesOnly) {
    const QTemporaryDir root;
    // Type 1 is the kernel's number for an Ethernet device.
    write(root.filePath("sys/class/net/eth0/type"), "1");
    // The all-zero destination marks the default route, and only eth0 has it. The lo line is there
    // to show that the first route listed isn't simply taken. Flags 0003 mean up and through a
    // gateway, 0001 only up.
    write(root.filePath("proc/net/route"),
          "Iface\tDestination\tGateway\tFlags\nlo\t0000007F\t00000000\t0001\neth0\t00000000\t0102A8C0\t0003");
    EXPECT_EQ(message(fakeDesktopMac({"--network", "fallback", "--sysfs", root.filePath("sys"), "--proc",
                                      root.filePath("proc"), R"({"kind":"network"})"})),
              QStringLiteral("Connected by Ethernet."));
    // This computer's own files, never NetworkManager: the same answer as
    // when the files are named.
    EXPECT_EQ(message(fakeDesktopMac({"--network", "fallback", R"({"kind":"network"})"})),
              message(fakeDesktopMac({"--sysfs", "/sys", "--proc", "/proc", R"({"kind":"network"})"})));
    // An unknown value ends the tool with exit code 1 and an error, so this looks at the run
    // itself; answerOf would report the exit code as a failure.
    const auto refused = fakeDesktopMac({"--network", "manager", R"({"kind":"network"})"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.json().value(QStringLiteral("error")).toString(), QStringLiteral("--network takes fallback"));
}

TEST(HostctlMacStatus, BrightnessWritesTheBacklightOnlyWithTheOptIn) {
    const QTemporaryDir sys;
    const QString value = sys.filePath("class/backlight/intel_backlight/brightness");
    write(value, "100");
    write(sys.filePath("class/backlight/intel_backlight/max_brightness"), "800");
    // Opens the file again on each call, so it sees what the tool has just written. Trimming
    // removes the newline that write adds.
    const auto read = [&] {
        QFile file(value);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().trimmed();
    };
    // Compares the JSON value itself with false: a missing "success" is undefined, not false, and
    // would fail the test. The unchanged 100 read afterwards shows that a refusal leaves the file
    // alone.
    EXPECT_EQ(
        answerOf(fakeDesktopMac({"--sysfs", sys.path(), "--trust", "off", R"({"kind":"brightness","direction":"up"})"}))
            .value("success"),
        false);
    EXPECT_EQ(read(), "100");
    EXPECT_EQ(
        message(fakeDesktopMac({"--sysfs", sys.path(), "--trust", "on", R"({"kind":"brightness","direction":"up"})"})),
        QStringLiteral("Brightness up."));
    // Two sixteenths of 800 up.
    EXPECT_EQ(read(), "200");
}

TEST(HostctlMacStatus, DoNotDisturbRunsTheUsersPrograms) {
    const QTemporaryDir focus;
    // The script is written first and made executable afterwards, since the new permissions leave
    // the owner no right to write.
    const auto program = [&](const char* name, const QByteArray& body) {
        write(focus.filePath(name), "#!/bin/sh\n" + body);
        QFile(focus.filePath(name)).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    };
    // One program succeeds and the other fails, so the cases below can tell a program that ran
    // well from one that was found but returned an error.
    program("Zivo Focus On", "exit 0");
    program("Zivo Focus Off", "exit 1");
    const QString refused = QStringLiteral("Tell me whether to turn Do Not Disturb on or off.");
    // An empty message means that the answer must be the hint about creating the two workflows,
    // not that the answer is empty.
    struct Case {
        QString folder;
        const char* action;
        bool success;
        QString message;
    };
    // A failing program and a folder that doesn't exist give the same hint. The text "True" is not
    // a JSON boolean, so the tool asks for on or off instead of guessing.
    const Case cases[] = {
        {focus.path(), R"({"kind":"focus","on":true})", true, "Do Not Disturb is on."},
        {focus.path(), R"({"kind":"focus","on":false})", false, {}},
        {focus.filePath("none"), R"({"kind":"focus","on":true})", false, {}},
        {focus.path(), R"({"kind":"focus","on":"True"})", false, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const QJsonObject answer = answerOf(fakeDesktopMac({"--focus", c.folder, c.action}));
        EXPECT_EQ(answer.value("success").toBool(), c.success);
        const QString said = answer.value("message").toString();
        if (c.message.isEmpty()) {
            // The hint names the folder it looked in.
            EXPECT_TRUE(said.startsWith(QStringLiteral("Create two workflows")) &&
                        said.contains(QStringLiteral(" in ") + c.folder + QStringLiteral(" that ")))
                << said.toStdString();
        } else {
            EXPECT_EQ(said, c.message);
        }
    }
}

// A sound server of the test's own with one null output.
class NullSink : public ::testing::Test {
protected:
    // Starts a private sound server and waits until it answers. Without the two programs the test
    // is skipped, and a skip here also keeps the test body from running.
    void SetUp() override {
        pulseaudio_ = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        pactl_ = QStandardPaths::findExecutable(QStringLiteral("pactl"));
        if (pulseaudio_.isEmpty() || pactl_.isEmpty()) GTEST_SKIP() << "no pulseaudio or pactl";
        environment_ = QProcessEnvironment::systemEnvironment();
        // The server puts its socket below the runtime folder. The same environment goes to the
        // server, to pactl and to the tool, so all three meet here and the user's own sound server
        // is not touched.
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        environment_.insert(QStringLiteral("HOME"), runtime_.path());
        server_.setProcessEnvironment(environment_);
        // With -n the server loads no default script, only the null output and the socket module
        // named here. It stays in the foreground so that QProcess can stop it, and doesn't exit
        // when idle between commands.
        server_.start(pulseaudio_,
                      {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm",
                       "--load=module-null-sink sink_name=zivo_test", "--load=module-native-protocol-unix"});
        ASSERT_TRUE(server_.waitForStarted());
        // A started process may not accept clients yet, so this asks up to 100 times with 50 ms
        // between tries, about 5 seconds of waiting besides the pactl calls themselves.
        for (int i = 0; i < 100 && !run({"info"}).contains("zivo_test"); ++i) QThread::msleep(50);
        ASSERT_TRUE(run({"info"}).contains("zivo_test")) << "the sound server did not start";
    }
    // Also runs after a skip or a failed ASSERT in SetUp, when the server may not have been
    // started at all.
    void TearDown() override {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        server_.waitForFinished(5000);
    }
    // Returns only the standard output of pactl; a call that fails to start gives an empty string,
    // which the polling in SetUp takes as not ready yet.
    QString run(const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(environment_);
        process.start(pactl_, args);
        process.waitForFinished(5000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    QString say(const char* action) { return message(fakeDesktopMac({action}, environment_)); }

    // Declared before server_, so it is destroyed after it: the folder with the socket outlives
    // the server process.
    QTemporaryDir runtime_;
    QString pulseaudio_;
    QString pactl_;
    QProcessEnvironment environment_;
    QProcess server_;
};

// The steps share one server and build on each other: the volume goes from 50% to 40% and stays
// there, so their order matters.
TEST_F(NullSink, VolumeSetMuteDownAndUnmute) {
    // The level may come as text and is rounded: 49.5 becomes 50.
    EXPECT_EQ(say(R"({"kind":"volume","action":"set","level":"49.5"})"), QStringLiteral("Volume is at 50%."));
    // The space before the number keeps 150% from matching.
    EXPECT_TRUE(run({"get-sink-volume", "@DEFAULT_SINK@"}).contains(QStringLiteral(" 50% ")));
    EXPECT_EQ(say(R"({"kind":"volume","action":"mute"})"), QStringLiteral("Muted."));
    // One step down is ten points, 50 to 40, and it leaves the mute in place.
    EXPECT_EQ(say(R"({"kind":"volume","action":"down"})"), QStringLiteral("Volume is at 40% but muted."));
    EXPECT_EQ(run({"get-sink-mute", "@DEFAULT_SINK@"}).trimmed(), QStringLiteral("Mute: yes"));
    EXPECT_EQ(say(R"({"kind":"volume","action":"unmute"})"), QStringLiteral("Unmuted. Volume is at 40%."));
    EXPECT_EQ(run({"get-sink-mute", "@DEFAULT_SINK@"}).trimmed(), QStringLiteral("Mute: no"));
    // A leading space, a word and a number too large for a double are all refused, not clamped to
    // the range.
    for (const char* action :
         {R"({"kind":"volume","action":"set","level":" 5"})", R"({"kind":"volume","action":"set","level":"abc"})",
          R"({"kind":"volume","action":"set","level":"1e999"})"}) {
        EXPECT_EQ(say(action), QStringLiteral("Tell me a volume level from 0 to 100."));
    }
    // Action names are case-sensitive.
    EXPECT_EQ(say(R"({"kind":"volume","action":"Up"})"),
              QStringLiteral("I can set the volume, turn it up or down, or mute it."));
    // Still 40%, so none of the refused actions changed the volume.
    EXPECT_TRUE(run({"get-sink-volume", "@DEFAULT_SINK@"}).contains(QStringLiteral(" 40% ")));
}

}  // namespace
