/*
 * Runs the built voice probe as a separate process and checks its exit status, its JSON and the
 * file it writes. The engine's voices "English (Great Britain)" and "English (America)" must be
 * available for these tests to pass.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "testing/app/probe_run.h"

namespace {

using zivo::testing::ProbeRun;

// VOICE_PROBE_PATH comes from the build and must be a string literal for QStringLiteral to accept
// it.
ProbeRun runProbe(const QStringList& args) {
    return zivo::testing::runProbe(QStringLiteral(VOICE_PROBE_PATH), args, std::chrono::seconds(30));
}

TEST(VoiceProbe, ListsVoicesWithNameLanguageAndGender) {
    const auto run = runProbe({"list"});
    EXPECT_EQ(run.exitCode, 0);
    const QJsonArray voices = run.json().value("voices").toArray();
    ASSERT_FALSE(voices.isEmpty());
    bool found = false;
    for (const auto& voice : voices) {
        const QJsonObject v = voice.toObject();
        if (v.value("name") == "English (Great Britain)") {
            found = true;
            EXPECT_EQ(v.value("language"), "en-gb");
            EXPECT_EQ(v.value("gender"), "male");
        }
    }
    // The checks inside the loop run only for the matching voice; without this one a missing voice
    // would pass unnoticed.
    EXPECT_TRUE(found);
}

TEST(VoiceProbe, SpeaksIntoAWavWithTheWordsInOrder) {
    QTemporaryDir dir;
    const QString out = dir.filePath("line.wav");
    const auto run =
        runProbe({"speak", "--voice", "English (America)", "--rate", "0.6", "Time to call mum", "--out", out});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.json().value("out"), out);
    EXPECT_GT(run.json().value("seconds").toDouble(), 0.5);
    const QJsonArray words = run.json().value("words").toArray();
    // Stops the test on a wrong count, because the lines below index the words up to 3.
    ASSERT_EQ(words.size(), 4);
    // Offsets in "Time to call mum": "Time " takes 5 characters, "to " 3 and "call " 5, which
    // gives 0, 5, 8 and 13.
    const int starts[] = {0, 5, 8, 13};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(words[i].toObject().value("index").toInt(), starts[i]) << i;
    EXPECT_EQ(words[3].toObject().value("length").toInt(), 3);
    EXPECT_LT(words[2].toObject().value("at").toDouble(), words[3].toObject().value("at").toDouble());
    QFile wav(out);
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    EXPECT_TRUE(wav.read(4) == "RIFF");
}

TEST(VoiceProbe, RefusesAnUnknownVoiceAndMissingArguments) {
    // The voice is looked up before anything is written, so the output path is not opened here.
    const auto unknown = runProbe({"speak", "--voice", "Nobody", "hi", "--out", "/tmp/x.wav"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.json().value("error"), "no voice named Nobody");
    EXPECT_EQ(runProbe({"speak", "hi"}).exitCode, 1);
    // Numbers are read before the voice is looked up, so this error does not depend on which
    // voices exist.
    EXPECT_EQ(runProbe({"speak", "--voice", "English (America)", "--pitch", "high", "hi", "--out", "/tmp/x.wav"})
                  .json()
                  .value("error"),
              "--pitch is not a number: high");
}

}  // namespace
