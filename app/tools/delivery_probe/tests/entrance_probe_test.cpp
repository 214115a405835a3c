/*
 * Checks how the delivery probe brings the buddy in. One-shot commands such as `climb-for` and
 * `home-side` work out a start, a side or a scene from their arguments and answer with one JSON
 * line. `run` scripts play a whole entrance against the script's clock, and the lines that carry a
 * place show when he climbs, lands or turns back. The commands and the scripts use the same screen
 * geometry, so the numbers can be compared between tests.
 */
#include "testing/app/probe_run.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>

#include <vector>

namespace {

struct EntranceOutput {
    int exitCode = -1;
    std::vector<QJsonObject> lines;

    std::vector<QJsonObject> with(const char* key) const {
        std::vector<QJsonObject> out;
        for (const QJsonObject& line : lines)
            if (line.contains(QLatin1String(key))) out.push_back(line);
        return out;
    }
    // The buddy's changes of place, without the printed states.
    std::vector<QJsonObject> places() const {
        // A printed state has a place too and is told apart by its `current` key. contains() looks
        // at the key and not at the value, so a state whose `current` is null is left out as well.
        std::vector<QJsonObject> out;
        for (const QJsonObject& line : with("place"))
            if (!line.contains(QLatin1String("current"))) out.push_back(line);
        return out;
    }
};

EntranceOutput entranceProbe(const QStringList& args, const QString& script = {}) {
    const zivo::testing::ProbeRun ran =
        zivo::testing::runProbe(QStringLiteral(DELIVERY_PROBE_PATH), args, std::chrono::seconds(60),
                                QProcessEnvironment::systemEnvironment(), script.toUtf8());
    return {ran.exitCode, ran.lines()};
}

// The pieces join into one line without a newline. That matters in the scripts, where a newline
// would end the `host overlay` step in the middle of the JSON.
const QString kGeometry = QStringLiteral(
    R"({"width": 1440, "height": 900, "notch": {"x": 660, "y": 0, "w": 120, "h": 32},)"
    R"( "popup": {"x": 1040, "y": 200, "w": 380, "h": 520}, "popupLeft": {"x": 20, "y": 200, "w": 380, "h": 520},)"
    R"( "strip": {"x": 0, "y": 756, "w": 1440, "h": 144}})");

// Without the runner the given strip position of 200 has no effect: he starts at 1480, 40 beyond
// the screen's width of 1440, and climbs to the right-hand pop-up.
TEST(DeliveryProbeEntrance, WithTheRunnerOffTheClimbStartsBeyondTheRightEdge) {
    const EntranceOutput off = entranceProbe({"climb-for", "--geometry", kGeometry, "--strip-x", "200", "--no-runner"});
    ASSERT_EQ(off.exitCode, 0);
    EXPECT_EQ(off.lines[0]["start"].toObject()["x"].toDouble(), 1480);
    EXPECT_EQ(off.lines[0]["side"].toInt(), 1);
    EXPECT_EQ(off.lines[0]["panel"].toString(), "popup");

    // With the runner on he starts from the strip position itself. 200 lies in the left half, so
    // the side is -1 and the panel is the left pop-up. The ground at 895.2 is 4.8 above the
    // strip's bottom edge, 756 + 144 = 900.
    const EntranceOutput left = entranceProbe({"climb-for", "--geometry", kGeometry, "--strip-x", "200", "--quick"});
    EXPECT_EQ(left.lines[0]["start"].toObject()["x"].toDouble(), 200);
    EXPECT_EQ(left.lines[0]["side"].toInt(), -1);
    EXPECT_EQ(left.lines[0]["panel"].toString(), "popupLeft");
    EXPECT_EQ(left.lines[0]["ground"].toDouble(), 895.2);
}

// The script holds no `fired r1`, so the climb stays pending until it is given up. The advance of
// 66 s stops exactly at the limit, which shows that the limit itself already counts as over.
TEST(DeliveryProbeEntrance, APreRollNobodyTakesEndsSixSecondsAfterTheDueTime) {
    const EntranceOutput run =
        entranceProbe({"run"}, "reminder r1 \"Water the plants\" 2026-06-01T10:00\nhost overlay " + kGeometry +
                                   "\nbuddy strip-x 900\npre-roll r1\nprint\nadvance 66\nprint\n");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.with("preRoll")[0]["preRoll"].toBool(), true);
    const std::vector<QJsonObject> states = run.with("pendingClimb");
    EXPECT_EQ(states[0]["pendingClimb"].toObject()["id"].toString(), "r1");
    EXPECT_TRUE(states[1]["pendingClimb"].isNull());
    const std::vector<QJsonObject> places = run.places();
    EXPECT_EQ(places[0]["place"].toString(), "climbing");
    // 60 s to 10:00, then 6 s.
    EXPECT_EQ(places[1]["place"].toString(), "returning");
    EXPECT_EQ(places[1]["t"].toDouble(), 66);
    EXPECT_EQ(run.with("host").back()["host"].toString(), "hideEntranceOverlay");
}

// The script says nothing about the climb having ended, so the timer alone can land him. The
// advance goes on to 10 s, and the landing still carries its own time of 8 s, not the time at
// which the advance ended.
TEST(DeliveryProbeEntrance, TheEntranceTimerLandsHimEightSecondsAfterTheClimbBegan) {
    const EntranceOutput run =
        entranceProbe({"run"}, "reminder r1 \"Water the plants\" 2026-06-01T10:00\nhost overlay " + kGeometry +
                                   "\nfired r1\nadvance 10\nprint\n");
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<QJsonObject> places = run.places();
    // The count must hold before places[1] is read; it also rules out a further change of place in
    // the last two seconds.
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0]["place"].toString(), "climbing");
    EXPECT_EQ(places[1]["place"].toString(), "stage");
    EXPECT_EQ(places[1]["t"].toDouble(), 8);
    const QJsonObject current = run.lines.back()["current"].toObject();
    EXPECT_EQ(current["entrance"].toString(), "quickClimb");
    EXPECT_TRUE(current["landed"].toBool());
    EXPECT_TRUE(current["entranceDone"].toBool());
}

TEST(DeliveryProbeEntrance, RefusesAGeometryWithoutAPopUp) {
    const EntranceOutput run = entranceProbe({"climb-for", "--geometry", R"({"width": 1440, "height": 900})"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.lines.back().contains("error"));
    // A size needs both width and height, so a single number is refused.
    EXPECT_EQ(entranceProbe({"estimated-scene", "--size", "380"}).exitCode, 1);
    const EntranceOutput scene = entranceProbe({"estimated-scene", "--size", "380,520"});
    // The whole object is compared, so an extra or missing field would fail too. The scene is
    // centred across the pop-up: 85 + 210 + 85 = 380.
    EXPECT_EQ(scene.lines[0], QJsonDocument::fromJson(R"({"x": 85.0, "y": 173.0, "w": 210.0, "h": 285.0})").object());
    // A home at 0.2 across the display gives the left side, -1. Without a display and a home the
    // answer falls back to the right side, 1.
    const EntranceOutput side =
        entranceProbe({"home-side", "--display", "1,1512,982,0,33,1512,875,302", "--home", "0.2,0.5"});
    EXPECT_EQ(side.lines[0]["side"].toInt(), -1);
    EXPECT_EQ(entranceProbe({"home-side"}).lines[0]["side"].toInt(), 1);
}

}  // namespace
