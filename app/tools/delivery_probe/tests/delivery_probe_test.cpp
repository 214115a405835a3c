/*
 * Runs the delivery probe as a child process and checks the JSON lines it prints. Most tests feed
 * a script on standard input: reminders first, then events such as a firing or a snooze, with
 * `advance` steps that move the script's clock, so half an hour of nudging needs no waiting. The
 * answers are found by a key in the lines or by their position, and `print` adds the state at that
 * moment. Each run starts a new process, so no state passes from one test to the next.
 */
#include "testing/app/probe_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>

#include <vector>

namespace {

struct ProbeOutput {
    int exitCode = -1;
    std::vector<QJsonObject> lines;

    // The lines that carry `key`, in order.
    std::vector<QJsonObject> with(const char* key) const {
        std::vector<QJsonObject> out;
        for (const QJsonObject& line : lines) {
            if (line.contains(QLatin1String(key))) out.push_back(line);
        }
        return out;
    }
};

// The script goes to the probe as UTF-8 bytes. Commands that work from their arguments alone, such
// as `theme`, leave it empty.
ProbeOutput probe(const QStringList& args, const QString& script = {}) {
    const zivo::testing::ProbeRun ran =
        zivo::testing::runProbe(QStringLiteral(DELIVERY_PROBE_PATH), args, std::chrono::seconds(60),
                                QProcessEnvironment::systemEnvironment(), script.toUtf8());
    return {ran.exitCode, ran.lines()};
}

// Both lines end with a newline, so a test can append its own steps directly.
const QString kReminders = QStringLiteral(
    "reminder r1 \"Water the plants\" 2026-06-01T10:00\n"
    "reminder r2 \"Call mum\" 2026-06-01T10:05\n");

// The clock runs to 1800 s, well past the third nudge at 900 s. A fourth one at 1200 s would
// therefore show up and break the exact lists below.
TEST(DeliveryProbe, NudgesEveryFiveMinutesUpToLevelThree) {
    const ProbeOutput run = probe({"run", "--reduce-motion"}, kReminders + "fired r1\nshown\nadvance 1800\nprint\n");
    ASSERT_EQ(run.exitCode, 0);
    std::vector<double> times;
    QStringList lines;
    for (const QJsonObject& line : run.with("say")) {
        times.push_back(line["t"].toDouble());
        lines << line["say"].toString();
    }
    EXPECT_EQ(times, (std::vector<double>{0, 300, 600, 900}));
    EXPECT_EQ(lines, (QStringList{"speech:Water the plants:0", "nudge1:Water the plants", "nudge2:Water the plants",
                                  "nudge3:Water the plants"}));
    EXPECT_EQ(run.with("store").back()["nudgeCount"].toInt(), 3);
    // `print` is the last step of the script, so the last line is the state after all 1800
    // seconds.
    const QJsonObject current = run.lines.back()["current"].toObject();
    EXPECT_EQ(current["nudgeLevel"].toInt(), 3);
    EXPECT_EQ(current["reduceMotion"].toBool(), true);
}

TEST(DeliveryProbe, ASnoozeLeavesOnlyAfterItsReaction) {
    const ProbeOutput run = probe({"run", "--reduce-motion"},
                                  kReminders + "fired r1\nsnooze 600\nadvance 2.5\nprint\nadvance 0.1\nprint\n");
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<QJsonObject> prints = run.with("current");
    ASSERT_EQ(prints.size(), 2u);
    // The two prints stand at 2.5 s and 2.6 s after the snooze and close in on the end of the
    // reaction: he is still there at the first and leaving at the second.
    EXPECT_FALSE(prints[0]["current"].toObject()["leaving"].toBool());
    EXPECT_TRUE(prints[1]["current"].toObject()["leaving"].toBool());
    EXPECT_EQ(run.with("scheduler")[0]["seconds"].toDouble(), 600);
}

// `fail snooze` has to come before the snooze it spoils. The time to leaving is the same as for a
// snooze that works, 2.6 s at the latest.
TEST(DeliveryProbe, AFailedSnoozeIsReportedAndStillLeaves) {
    const ProbeOutput run =
        probe({"run", "--reduce-motion"}, kReminders + "fired r1\nfail snooze\nsnooze 600\nadvance 2.6\nprint\n");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.with("failed")[0]["failed"].toString(), "snooze");
    EXPECT_TRUE(run.lines.back()["current"].toObject()["leaving"].toBool());
}

// m1 arrives before r2 and is still shown after it. `done` and `finish` clear r1 and bring r2,
// then `dismiss` and `finish` clear r2 and bring m1.
TEST(DeliveryProbe, ACustomDeliveryWaitsForTheQueuedReminders) {
    const ProbeOutput run = probe({"run", "--reduce-motion"},
                                  kReminders +
                                      "fired r1\ncustom m1 \"Mail from Ann\" \"Ann wrote to you\"\nfired r2\nprint\n"
                                      "done\nfinish\nprint\ndismiss\nfinish\nprint\n");
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<QJsonObject> prints = run.with("current");
    ASSERT_EQ(prints.size(), 3u);
    EXPECT_EQ(prints[0]["customQueue"].toArray().size(), 1);
    EXPECT_EQ(prints[1]["current"].toObject()["id"].toString(), "r2");
    EXPECT_EQ(prints[2]["current"].toObject()["id"].toString(), "m1");
    EXPECT_EQ(prints[2]["current"].toObject()["line"].toString(), "Ann wrote to you");
}

// The scripts hold an unknown step, a reminder without its time, and a snooze whose length is not
// a number. The third begins with a good reminder, so the error is looked for in the last line.
TEST(DeliveryProbe, BadInputIsRefusedWithAReason) {
    for (const QString& script : {QStringLiteral("jump\n"), QStringLiteral("reminder r1 \"Water\"\n"),
                                  QStringLiteral("reminder r1 \"Water\" 2026-06-01T10:00\nsnooze soon\n")}) {
        const ProbeOutput run = probe({"run"}, script);
        EXPECT_EQ(run.exitCode, 1) << qPrintable(script);
        // Stops the test here, because back() on an empty vector is undefined.
        ASSERT_FALSE(run.lines.empty());
        EXPECT_TRUE(run.lines.back().contains("error")) << qPrintable(script);
    }
}

}  // namespace

namespace {

// Colours are printed as alpha, red, green and blue, two digits each, so the leading FF means
// fully opaque.
TEST(DeliveryProbe, ThemesGiveTheirPrimaryAndPageColours) {
    const ProbeOutput light = probe({"theme", "light"});
    ASSERT_EQ(light.exitCode, 0);
    EXPECT_EQ(light.lines[0]["primary"].toString(), "0xFF6E55E8");
    EXPECT_EQ(light.lines[0]["background"].toString(), "0xFFF6F4FF");
    const ProbeOutput dark = probe({"theme", "dark"});
    EXPECT_EQ(dark.lines[0]["primary"].toString(), "0xFFA996FF");
    EXPECT_EQ(dark.lines[0]["background"].toString(), "0xFF15132B");
    EXPECT_EQ(dark.lines[0]["switchTrackOn"].toString(), "0xFF2CC2A3");

    const ProbeOutput unknown = probe({"theme", "sepia"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.lines[0].contains("error"));
}

}  // namespace
