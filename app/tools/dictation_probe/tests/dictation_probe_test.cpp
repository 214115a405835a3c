#include "testing/recognition/flite_recording.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "testing/app/probe_run.h"

namespace {

using zivo::testing::ProbeRun;

ProbeRun runProbe(const QStringList& args) {
    return zivo::testing::runProbe(QStringLiteral(DICTATION_PROBE_PATH), args, std::chrono::seconds(60));
}

TEST(DictationProbe, RecognisesAFliteRecordingWithPartialsAndItsSpeed) {
    QTemporaryDir dir;
    const auto run = runProbe({zivo::testing::fliteWav(dir)});
    EXPECT_EQ(run.exitCode, 0);
    const QString text = run.json().value("text").toString();
    EXPECT_TRUE(text.startsWith("remind me") && text.endsWith("at 6")) << qPrintable(text);
    const QJsonArray partials = run.json().value("partials").toArray();
    ASSERT_FALSE(partials.isEmpty());
    // The partials show the words as they come; the final pass over the whole
    // utterance may still mend them.
    EXPECT_TRUE(partials.last().toString().startsWith("remind me")) << qPrintable(partials.last().toString());
    const double audio = run.json().value("audioSeconds").toDouble();
    EXPECT_GT(audio, 1.0);
    EXPECT_DOUBLE_EQ(run.json().value("realTimeFactor").toDouble(), run.json().value("cpuSeconds").toDouble() / audio);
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
    EXPECT_EQ(run.json().value("error"), "not a WAVE file");
    EXPECT_EQ(runProbe({}).json().value("error"), "usage: dictation-probe WAV-FILE");
}

}  // namespace
