// Hands-free on the real recogniser: requests said in one breath after the
// wake phrase, as four voices say them, through the listening loop on a fake
// clock. What each utterance becomes is judged as the app and backend judge it.
#include "app/assistant/voice_phrases.h"
#include "app/reminders/parser/reminder_parser.h"
#include "backend/assistant/phrases.h"
#include "backend/mac_actions/command_parser.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "host/services/voice/listening_grammar.h"
#include "host/services/voice/zivo_voice.h"
#include "platform/recognition/dictation_model_folder.h"
#include "platform/recognition/pocketsphinx_recognizer.h"
#include "platform/recognition/wav_audio_input.h"
#include "testing/qt/fake_clock.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/recognition/synthesised_wav.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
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

    // The utterances hands-free delivers while `voice` says `text`.
    static QStringList hear(const char* voice, const QString& text) {
        const QString wav = folder->filePath(QStringLiteral("said.wav"));
        zivo::testing::synthesisedWav(
            QStringLiteral(ZIVO_FLITE_PATH),
            {QStringLiteral("-voice"), QString::fromLatin1(voice), QStringLiteral("--setf"),
             QStringLiteral("duration_stretch=1.2"), QStringLiteral("-t"), text, QStringLiteral("-o"), wav},
            wav);
        using Duration = std::chrono::microseconds;
        Duration time{0};
        platform::FakeTimerSource timers{{[&] { return time; }, [&](Duration t) { time = t; }}};
        platform::FakeClock clock{[&] { return time; }, 1767225600000};
        platform::WavAudioInput microphone(wav, timers);
        engine::BinaryMessenger messenger;
        engine::MethodChannel app{messenger.appEnd(), QStringLiteral("zivo/voice")};
        QStringList heard;
        app.setMethodCallHandler([&](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> r) {
            if (call.method == u"utterance") heard << *call.arguments.asMap()->find(QStringLiteral("text"))->asString();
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
        for (int step = 0; step < 140 && heard.isEmpty(); ++step) {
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
    for (const char* voice : {"slt", "rms", "awb"}) {
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(voice) + ": " + c.said);
            EXPECT_EQ(hear(voice, QStringLiteral("hey zivo, ") + QString::fromLatin1(c.said)),
                      QStringList{QString::fromLatin1(c.heard)});
        }
    }
}

}  // namespace
