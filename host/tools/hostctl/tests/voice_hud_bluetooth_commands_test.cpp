/*
 * Runs hostctl's HUD and Bluetooth commands through the hostctl helper and checks their exit codes
 * and the JSON they print. The HUD tests cover where the panel goes for a given mouse position and
 * which parts of a rendered image are drawn. The Bluetooth tests feed a script of steps as input
 * and compare the printed lines by position, so an extra or missing line shifts the later checks.
 */
#include "host/tools/hostctl/tests/hostctl_run.h"
#include "testing/app/probe_run.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using zivo::hostctl::hostctl;

namespace {

TEST(HostctlHud, GeometryPrintsThePanelOrNone) {
    // The mouse at x 1500 lies in the second screen, which spans 1440 to 1760. The expected panel
    // sits 16 in from both sides of its 320-wide area (1440 + 16 = 1456, 320 - 32 = 288) and 8
    // below the area's top (30 + 8 = 38).
    const auto run = hostctl(
        {"hud-geometry", "--mouse", "1500,10", "0,0,1440,900/0,25,1440,875", "1440,0,320,480/1440,30,320,450/12"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.json()["panel"].toObject(), (QJsonObject{{"x", 1456}, {"y", 38}, {"w", 288}, {"h", 74}}));
    EXPECT_TRUE(hostctl({"hud-geometry", "--mouse", "1,1"}).json()["panel"].isNull());
    // The first call gives no mouse, the second a screen without its second rectangle.
    for (const QStringList& bad : {QStringList{"hud-geometry", "0,0,1,1/0,0,1,1"},
                                   QStringList{"hud-geometry", "--mouse", "1,1", "0,0,1440,900"}}) {
        const auto refused = hostctl(bad);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.json().contains("error"));
    }
}

TEST(HostctlHud, RenderLeavesTheLeftClearWithoutText) {
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("hud.png"));
    const auto run = hostctl({"hud-render", "--out", out, "--state", "thinking"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.json()["width"], 300);
    const QImage image(out);
    // An assertion that stops the test, since the loops below read pixels by these fixed bounds.
    ASSERT_EQ(image.size(), QSize(300, 74));
    bool leftDrawn = false;
    bool rightDrawn = false;
    for (int y = 0; y < 74; ++y) {
        for (int x = 0; x < 300; ++x) (x < 100 ? leftDrawn : rightDrawn) |= qAlpha(image.pixel(x, y)) != 0;
    }
    EXPECT_FALSE(leftDrawn);
    EXPECT_TRUE(rightDrawn);
    EXPECT_EQ(hostctl({"hud-render", "--out", out, "--state", "asleep"}).exitCode, 1);
}

TEST(HostctlBluetooth, StepsReportEachChangeOfTheSnapshot) {
    const QByteArray steps =
        "scan\n"
        "discover 3F2A9C10-0000-4000-8000-00000000000A \"Ring\"\n"
        "connect 3F2A9C10-0000-4000-8000-00000000000A\n"
        "advance 15\n"
        "did-disconnect 3F2A9C10-0000-4000-8000-00000000000A\n"
        "print\n";
    const auto run = hostctl({"bluetooth"}, steps);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const auto got = run.lines();
    ASSERT_EQ(got.size(), 7u) << run.out.toStdString();
    EXPECT_EQ(got[4]["t"].toDouble(), 15);
    EXPECT_EQ(got[4]["changed"]["status"], "Connection timed out. Try another compatible device.");
    EXPECT_EQ(got[5]["changed"]["status"], "Bluetooth device disconnected.");
    EXPECT_FALSE(got[6]["snapshot"].toObject().contains("device"));

    // The scan asked for while the adapter is off begins once it is powered on, without a second
    // scan step.
    const auto off = hostctl({"bluetooth", "--adapter", "poweredOff"}, "scan\nadapter poweredOn\n").lines();
    ASSERT_EQ(off.size(), 2u);
    EXPECT_EQ(off[0]["changed"]["status"], "Turn on Bluetooth in Settings.");
    EXPECT_EQ(off[1]["changed"]["scanning"], true);

    EXPECT_EQ(hostctl({"bluetooth"}, "discover 3F2A9C10-0000-4000-8000-00000000000A Ring\n").exitCode, 1);
    EXPECT_EQ(hostctl({"bluetooth", "--adapter", "on"}).exitCode, 1);
}

}  // namespace
