#include "testing/recognition/flite_recording.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProbeRun {
    int exitCode = -1;
    QJsonObject out;
};

ProbeRun runProbe(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(DICTATION_PROBE_PATH), args);
    process.waitForFinished(60000);
    return {process.exitCode(), QJsonDocument::fromJson(process.readAllStandardOutput()).object()};
}

TEST(DictationProbe, RecognisesAFliteRecordingWithPartialsAndItsSpeed) {
    QTemporaryDir dir;
    const auto run = runProbe({zivo::testing::fliteWav(dir)});
    EXPECT_EQ(run.exitCode, 0);
    const QString text = run.out.value("text").toString();
    EXPECT_TRUE(text.startsWith("remind me") && text.endsWith("at 6")) << qPrintable(text);
    const QJsonArray partials = run.out.value("partials").toArray();
    ASSERT_FALSE(partials.isEmpty());
    EXPECT_EQ(partials.last().toString(), text);  // the partials grow into the final words
    const double audio = run.out.value("audioSeconds").toDouble();
    EXPECT_GT(audio, 1.0);
    EXPECT_DOUBLE_EQ(run.out.value("realTimeFactor").toDouble(), run.out.value("cpuSeconds").toDouble() / audio);
}

TEST(DictationProbe, RefusesWhatIsNotAWav) {
    QTemporaryDir dir;
    const QString path = dir.filePath("not.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();
    const auto run = runProbe({path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.value("error"), "not a WAVE file");
    EXPECT_EQ(runProbe({}).out.value("error"), "usage: dictation-probe WAV-FILE");
}

}  // namespace
