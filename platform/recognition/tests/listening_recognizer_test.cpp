#include "platform/recognition/dictation_model_folder.h"
#include "platform/recognition/pocketsphinx_recognizer.h"
#include "platform/recognition/sphinx_request.h"
#include "platform/recognition/voice_grammar.h"
#include "platform/recognition/wav_file.h"
#include "testing/recognition/espeak_recording.h"
#include "testing/recognition/flite_recording.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace zivo::platform;

namespace {

SphinxWord word(const char* text, int start, int end) {
    return {QString::fromLatin1(text), start, end};
}

const QStringList kWake = {QStringLiteral("hey zivo"), QStringLiteral("zivo")};

TEST(PickTranscript, TheGrammarCountsAfterTheWakePhraseOrWhenTheFreeTextAgrees) {
    const SphinxHypothesis general{{word("open", 0, 30), word("male", 31, 60)}};
    const SphinxHypothesis openMail{{word("open", 0, 30), word("mail", 31, 60)}};
    const SphinxHypothesis volumeUp{{word("volume", 0, 30), word("up", 31, 60)}};
    const SphinxHypothesis wakeVolumeUp{
        {word("hey", 0, 10), word("zivo", 11, 29), word("volume", 30, 45), word("up", 46, 60)}};
    const struct {
        const char* name;
        SphinxHypothesis grammar;
        bool wakeMode;
        std::optional<SphinxWord> wake;
        QString text;
        bool confident;
    } cases[] = {
        {"the free text heard half the command", openMail, false, {}, "open mail", true},
        {"a command the free text did not hear", volumeUp, false, {}, "open male", false},
        {"no command", {{word("", 0, 60)}}, false, {}, "open male", false},
        {"wake mode without the wake phrase", openMail, true, {}, "open male", false},
        {"a command after the wake phrase", wakeVolumeUp, true, word("hey zivo", 0, 29), "hey zivo volume up", true},
        {"the wake phrase, then free text", volumeUp, true, word("hey zivo", 0, 29), "hey zivo male", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TranscriptPick pick = pickTranscript(c.grammar, general, c.wakeMode, c.wake, kWake);
        EXPECT_EQ(pick.text, c.text);
        EXPECT_EQ(pick.confidences.size(), c.confident ? std::size_t(pick.text.count(' ') + 1) : 0u);
    }
}

TEST(PickTranscript, AWakeFormThatWasNotHeardIsCutFromTheFreeText) {
    const SphinxHypothesis general{{word("hey", 0, 10), word("zivo", 11, 20), word("there", 21, 30)}};
    EXPECT_EQ(pickTranscript({}, general, true, std::nullopt, kWake).text, QStringLiteral("there"));
}

// The real recogniser over the built model, with Mail and Files installed.
class ListeningRecognizer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        QTemporaryDir cacheDir;
        VoiceGrammarCache cache(cacheDir.filePath(QStringLiteral("grammar.json")), dictationModelFolder());
        recognizer = new PocketSphinxRecognizer(cache.grammar({QStringLiteral("Mail"), QStringLiteral("Files")}));
    }
    static void TearDownTestSuite() { delete recognizer; }

    // What the recogniser makes of a recording played whole, then its end.
    static QString hear(const QString& wav, bool wakeMode) {
        const PcmAudio audio = readWavFile(wav);
        RequestOptions options;
        options.wakeMode = wakeMode;
        QString final;
        auto request =
            recognizer->startRequest(options, [&final](std::optional<RequestResult> r, std::optional<QString>) {
                if (r && r->isFinal) final = r->text;
            });
        const std::size_t frames = audio.samples.size() / std::size_t(audio.channels);
        for (std::size_t at = 0; at < frames; at += 1024) {
            AudioBuffer buffer{audio.sampleRate, 1, std::min<std::size_t>(1024, frames - at), {}};
            for (std::size_t i = 0; i < buffer.frames; ++i)
                buffer.samples.push_back(float(audio.samples[(at + i) * std::size_t(audio.channels)]) / 32768.0f);
            request->append(buffer);
        }
        request->endAudio();
        return final;
    }

    static inline PocketSphinxRecognizer* recognizer = nullptr;
};

TEST_F(ListeningRecognizer, HearsCommandsAppsAndTheWakePhrase) {
    ASSERT_TRUE(recognizer->requestsAvailable());
    EXPECT_TRUE(recognizer->supportsOnDevice());
    QTemporaryDir dir;
    const struct {
        const char* said;
        bool wakeMode;
        const char* heard;
    } cases[] = {
        {"hey zivo, open mail", true, "hey zivo open mail"},
        {"open files", false, "open files"},
        {"volume up", false, "volume up"},
        {"hey zivo", true, "hey zivo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_EQ(hear(zivo::testing::fliteWav(dir, QString::fromLatin1(c.said)), c.wakeMode),
                  QString::fromLatin1(c.heard));
    }
}

TEST_F(ListeningRecognizer, SpeechOutsideTheGrammarIsNotForcedOntoACommand) {
    QTemporaryDir dir;
    for (const char* said : {"what a lovely day it is today", "remind me to call mum at six"}) {
        SCOPED_TRACE(said);
        const QString wav = zivo::testing::fliteWav(dir, QString::fromLatin1(said));
        // In a conversation: free text, not the nearest command.
        const QString talk = hear(wav, false);
        EXPECT_GE(talk.count(QLatin1Char(' ')), 3) << talk.toStdString();
        // Waiting for the wake phrase: never a wake form.
        const QString heard = hear(wav, true);
        EXPECT_FALSE(heard.startsWith(QStringLiteral("hey zivo")) || heard.startsWith(QStringLiteral("zivo")))
            << heard.toStdString();
    }
}

}  // namespace
