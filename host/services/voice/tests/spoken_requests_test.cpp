// Hands-free on the real recogniser: requests said after the wake phrase, in
// one breath or after a pause, as four voices say them, through the listening
// loop on a fake clock. What each utterance becomes is judged as the app and
// backend judge it.
#include "app/assistant/voice_phrases.h"
#include "app/reminders/parser/reminder_parser.h"
#include "backend/assistant/phrases.h"
#include "backend/mac_actions/command_parser.h"
#include "channels/voice_payloads.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "host/services/voice/listening_grammar.h"
#include "host/services/voice/zivo_voice.h"
#include "platform/recognition/dictation_model_folder.h"
#include "platform/recognition/pocketsphinx_recognizer.h"
#include "platform/recognition/wav_audio_input.h"
#include "platform/recognition/wav_file.h"
#include "testing/qt/fake_clock.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/recognition/synthesised_wav.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace zivo;

namespace {

// flite's voices at the pace the recogniser is checked at: three recorded
// unit-selection voices and a diphone voice made from one man's recordings.
const char* const kVoices[] = {"slt", "rms", "awb", "kal16"};

class SpokenRequests : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        QDir().mkpath(folder->filePath(QStringLiteral("data/applications")));
        // Mail, and an app whose name of many words the grammar can stretch
        // over a whole sentence.
        for (const char* name : {"Mail", "ImageMagick (color depth=q16)"}) {
            QFile entry(
                folder->filePath(QStringLiteral("data/applications/%1.desktop").arg(qHash(QString::fromLatin1(name)))));
            if (entry.open(QIODevice::WriteOnly))
                entry.write(QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=app\n");
        }
        qputenv("XDG_DATA_HOME", folder->filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_DATA_DIRS", folder->filePath(QStringLiteral("none")).toUtf8());
        platform::VoiceGrammarCache cache(folder->filePath(QStringLiteral("grammar.json")),
                                          platform::dictationModelFolder());
        recognizer = new platform::PocketSphinxRecognizer(host::listeningGrammar(cache));
    }
    static void TearDownTestSuite() {
        delete recognizer;
        delete folder;
    }

    // What `voice` says of `text`, in a file of the folder named `name`.
    static QString said(const char* voice, const QString& text, const QString& name = QStringLiteral("said.wav")) {
        const QString wav = folder->filePath(name);
        return zivo::testing::synthesisedWav(
            QStringLiteral(ZIVO_FLITE_PATH),
            {QStringLiteral("-voice"), QString::fromLatin1(voice), QStringLiteral("--setf"),
             QStringLiteral("duration_stretch=1.2"), QStringLiteral("-t"), text, QStringLiteral("-o"), wav},
            wav);
    }

    // `voice` says the wake phrase, is silent for `pause` seconds, then says
    // `request`.
    static QString saidAfterAPause(const char* voice, double pause, const QString& request) {
        // flite's own quiet at either end is cut, so the pause is as long as asked.
        const auto speech = [](const platform::PcmAudio& audio) {
            const auto loud = [](std::int16_t s) { return std::abs(int(s)) > 300; };
            const auto first = std::find_if(audio.samples.begin(), audio.samples.end(), loud);
            const auto last = std::find_if(audio.samples.rbegin(), audio.samples.rend(), loud).base();
            return first < last ? std::vector<std::int16_t>(first, last) : std::vector<std::int16_t>{};
        };
        const platform::PcmAudio wake = platform::readWavFile(said(voice, QStringLiteral("hey zivo"), "wake.wav"));
        const platform::PcmAudio rest = platform::readWavFile(said(voice, request, "request.wav"));
        const auto second = [&](double seconds) {
            return std::vector<std::int16_t>(std::size_t(seconds * wake.sampleRate), 0);
        };
        std::vector<std::int16_t> samples = second(0.3);
        for (const std::vector<std::int16_t>& part : {speech(wake), second(pause), speech(rest), second(0.3)})
            samples.insert(samples.end(), part.begin(), part.end());
        const QString path = folder->filePath(QStringLiteral("paused.wav"));
        writeMonoWav(path, wake.sampleRate, samples);
        return path;
    }

    static void writeMonoWav(const QString& path, int rate, const std::vector<std::int16_t>& samples) {
        const auto bytes = quint32(samples.size() * 2);
        QByteArray out;
        const auto put32 = [&](quint32 v) { out.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 4); };
        const auto put16 = [&](quint16 v) { out.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 2); };
        out.append("RIFF");
        put32(36 + bytes);
        out.append("WAVEfmt ");
        put32(16);
        put16(1);
        put16(1);
        put32(quint32(rate));
        put32(quint32(rate) * 2);
        put16(2);
        put16(16);
        out.append("data");
        put32(bytes);
        for (const std::int16_t s : samples) put16(quint16(s));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
    }

    // One utterance as the app gets it: its words, and whether the recogniser
    // gave it as a command (with a confidence).
    struct Heard {
        QString text;
        bool command = false;
    };

    // The utterances hands-free delivers while `voice` says `text`.
    static QStringList hear(const char* voice, const QString& text) {
        QStringList texts;
        for (const Heard& h : hearFile(said(voice, text))) texts << h.text;
        return texts;
    }

    // The utterances hands-free delivers while the recording `wav` plays.
    static std::vector<Heard> hearFile(const QString& wav) {
        using Duration = std::chrono::microseconds;
        Duration time{0};
        platform::FakeTimerSource timers{{[&] { return time; }, [&](Duration t) { time = t; }}};
        platform::FakeClock clock{[&] { return time; }, 1767225600000};
        platform::WavAudioInput microphone(wav, timers);
        engine::BinaryMessenger messenger;
        engine::MethodChannel app{messenger.appEnd(), QStringLiteral("zivo/voice")};
        std::vector<Heard> heard;
        app.setMethodCallHandler([&](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> r) {
            if (call.method == u"utterance") {
                if (const auto utterance = channels::voice::Utterance::fromValue(call.arguments))
                    heard.push_back({utterance->text, utterance->confidence.has_value()});
            }
            r->success();
        });
        host::VoiceParts parts;
        parts.clock = &clock;
        parts.timers = &timers;
        parts.microphone = &microphone;
        parts.recognizer = recognizer;
        host::ZivoVoice service(messenger.hostEnd(), std::move(parts));
        const auto settle = [&] {
            while (messenger.pendingDeliveries() > 0) QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        };
        app.invokeMethod(QStringLiteral("start"), engine::EncodableMap{{"mode", "wake"}},
                         [](const engine::MethodResponse&) {});
        settle();
        // The recording, and the quiet room after it until the utterance ends.
        for (int step = 0; step < 160 && heard.empty(); ++step) {
            timers.advance(std::chrono::milliseconds(100));
            settle();
        }
        return heard;
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline platform::PocketSphinxRecognizer* recognizer = nullptr;
};

// A reminder with a title and a due time, or a note with words in it.
bool readAsReminderOrNote(const QString& request) {
    if (request.startsWith(QStringLiteral("remind me "))) {
        const reminders::ParsedReminder parsed =
            reminders::parseReminder(request, LocalDateTime::fromFields(2026, 1, 1, 8), LocalZone::utc());
        return parsed.when().has_value() && !parsed.title().isEmpty();
    }
    const auto note = assistant::noteContent(request.toStdString());
    return note && !note->empty();
}

TEST_F(SpokenRequests, RemindersAndNotesInOneBreathAfterTheWakePhraseAreHeardAsSaidNeverAsACommand) {
    const char* const requests[] = {
        "remind me to call mum at six",
        "remind me to drink water in ten minutes",
        "remind me to take the bins out tomorrow morning",
        "remind me to buy milk at five",
        "remind me to water the plants in an hour",
        "remind me to phone the dentist tomorrow at nine",
        "make a note that the car is in row four",
        "note that the spare key is under the mat",
    };
    int asked = 0, read = 0;
    std::string unread;
    for (const char* voice : kVoices) {
        for (const char* request : requests) {
            SCOPED_TRACE(std::string(voice) + ": " + request);
            ++asked;
            const QStringList heard = hear(voice, QStringLiteral("hey zivo, ") + QString::fromLatin1(request));
            ASSERT_EQ(heard.size(), 1) << heard.join(QStringLiteral(" / ")).toStdString();
            const std::optional<QString> asks = assistant::zivoWakeRequest(heard[0]);
            ASSERT_TRUE(asks) << heard[0].toStdString();
            EXPECT_FALSE(mac_actions::parse(asks->toStdString())) << asks->toStdString();
            if (readAsReminderOrNote(*asks)) {
                ++read;
            } else {
                unread += std::string("\n") + voice + ": " + asks->toStdString();
            }
        }
    }
    EXPECT_GE(3 * read, 2 * asked) << read << " of " << asked << " read as a reminder or a note; not:" << unread;
}

// Each command is heard as that command in at least three of the four voices:
// a command missed costs the user only a repeat.
TEST_F(SpokenRequests, ShortCommandsAfterTheWakePhraseStayCommands) {
    const struct {
        const char* said;
        const char* heard;
    } commands[] = {
        {"mute", "hey zivo mute"},
        {"volume up", "hey zivo volume up"},
        {"open mail", "hey zivo open mail"},
        {"what's my battery", "hey zivo what's my battery"},
    };
    for (const auto& c : commands) {
        int commanded = 0;
        std::string missed;
        for (const char* voice : kVoices) {
            const std::vector<Heard> heard =
                hearFile(said(voice, QStringLiteral("hey zivo, ") + QString::fromLatin1(c.said)));
            if (heard.size() == 1 && heard[0].command && heard[0].text == QString::fromLatin1(c.heard)) {
                ++commanded;
            } else {
                missed += std::string("\n") + voice + ": ";
                for (const Heard& h : heard) missed += h.text.toStdString() + (h.command ? " (command) " : " ");
            }
        }
        EXPECT_GE(commanded, 3) << c.said << " missed:" << missed;
    }
}

// What names no command, said after the wake phrase, is never given as one,
// nor read by the local rules as a desktop action: it goes on as text for the
// assistant to answer.
class NoCommandSaid : public SpokenRequests, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoCommandSaid, IsNeverGivenAsACommand) {
    const char* const requests[] = {
        "tell me a joke",
        "how are you today",
        "thanks for your help",
        "what's the weather like tomorrow",
        "will it rain this afternoon",
        "what is the capital of france",
        "remind me to call mum at six",
        "remind me to pick up the kids at three fifteen",
        "remind me to feed the cat at half past six",
        "remind me to take my pills at eight thirty",
        "make a note that the car is in row four",
        "note that the spare key is under the mat",
    };
    const char* voice = GetParam();
    for (const char* request : requests) {
        SCOPED_TRACE(std::string(voice) + ": " + request);
        for (const Heard& h : hearFile(said(voice, QStringLiteral("hey zivo, ") + QString::fromLatin1(request)))) {
            EXPECT_FALSE(h.command) << h.text.toStdString();
            const QString asks = assistant::zivoWakeRequest(h.text).value_or(h.text);
            const auto action = mac_actions::parse(asks.toStdString());
            EXPECT_FALSE(action && (action->macAction || !action->steps.empty())) << asks.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FourVoices, NoCommandSaid, ::testing::ValuesIn(kVoices));

// People pause after the wake phrase, as they do with any assistant: the
// request that follows is heard whole, as one utterance and no command, and
// the time said in words reaches the reminder as that time. The title is the
// free text's hearing of the words, right in nearly every voice.
TEST_F(SpokenRequests, ARequestAfterAPauseAfterTheWakePhraseIsHeardWhole) {
    int titled = 0, asked = 0;
    std::string mistitled;
    for (const char* voice : kVoices) {
        for (const double pause : {0.8, 1.5}) {
            SCOPED_TRACE(std::string(voice) + " after " + std::to_string(pause) + " s");
            ++asked;
            const std::vector<Heard> heard =
                hearFile(saidAfterAPause(voice, pause, QStringLiteral("remind me to call mum at six")));
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_FALSE(heard[0].command) << heard[0].text.toStdString();
            const std::optional<QString> asks = assistant::zivoWakeRequest(heard[0].text);
            ASSERT_TRUE(asks) << heard[0].text.toStdString();
            const reminders::ParsedReminder parsed =
                reminders::parseReminder(*asks, LocalDateTime::fromFields(2026, 1, 1, 7, 30), LocalZone::utc());
            EXPECT_EQ(parsed.when(), LocalDateTime::fromFields(2026, 1, 1, 18, 0)) << asks->toStdString();
            if (parsed.title() == u"Call mum") {
                ++titled;
            } else {
                mistitled += std::string("\n") + voice + ": " + asks->toStdString();
            }
        }
    }
    EXPECT_GE(titled, asked - 2) << "titled otherwise:" << mistitled;
}

}  // namespace
