#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct ProbeRun {
    int exitCode = -1;
    QString out;
};

ProbeRun runProbe(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(MASCOT_PROBE_PATH), args);
    process.waitForFinished(10000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

TEST(MascotProbeHome, PrintsEveryLayoutFieldAndTheLogLine) {
    const auto run = runProbe({QStringLiteral("home"), QStringLiteral("--display"),
                               QStringLiteral("1,1512,982,0,33,1512,875,302"), QStringLiteral("--home=1,1")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              uR"({"layout": {"display": {"id": 1, "w": 1512.0, "h": 982.0, "vx": 0.0, "vy": 33.0, "vw": 1512.0, )"
              uR"("vh": 875.0, "mmWidth": 302.0, "main": true}, "feet": {"x": 1223.2688741721854, "y": 906.0}, )"
              uR"("window": {"x": 864.4577483443709, "y": 750.8, "w": 647.5422516556291, "h": 160.0}, )"
              uR"("roam": {"min": 108.47999999999996, "max": 609.142251655629}, "homeX": 358.8111258278145}, )"
              u"\"log\": \"home applied: display 1, feet (1223,906), window (864,751) 648x160, roam 108..609 "
              u"(\u00b15.0 cm = 250 pt)\"}\n");
}

TEST(MascotProbeHome, RefusesWhatDoesNotRead) {
    for (const QStringList& args : {QStringList{"home", "--display", "1,1512,982", "--home", "0.5,0.5"},
                                    QStringList{"home", "--display", "1,1512,982,0,33,1512,875", "--home", "half,0.5"},
                                    QStringList{"home", "--display", "1,1512,982,0,33,1512,875"}}) {
        const auto run = runProbe(args);
        EXPECT_EQ(run.exitCode, 1) << qPrintable(args.join(' '));
        EXPECT_TRUE(run.out.startsWith(u"{\"error\": ")) << qPrintable(run.out);
    }
}

}  // namespace
