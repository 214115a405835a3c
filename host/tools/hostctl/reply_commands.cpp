// The reply player and the system voice, one sub-command each.
#include "app/tools/probe/probe_command.h"
#include "host/services/voice/reply/zivo_reply_stream.h"
#include "host/tools/hostctl/hostctl_inputs.h"
#include "platform/speech/espeak_system_voice.h"
#include "testing/http/fake_http_client.h"
#include "testing/qt/fake_clock.h"
#include "testing/speech/fake_pcm_output.h"
#include "testing/speech/fake_pcm_player.h"

#include <QCoreApplication>

namespace zivo::hostctl {
namespace {

using json::fromQString;
using probe::fail;
using probe::printJson;
using probe::ProbeArgs;

// An output that plays every block the moment it is scheduled.
class InstantOutput final : public platform::PcmOutput {
public:
    // Only a reference is kept, so the vector must outlive the output, which the stream owns.
    explicit InstantOutput(std::vector<int>& blocks) : blocks_(blocks) {}
    bool start(int) override { return true; }
    void schedule(std::vector<float> samples, Heard heard) override {
        // Records the block in bytes at two per sample: 480 samples are noted as 960, the same
        // unit as the chunk sizes on the command line.
        blocks_.push_back(int(samples.size() * 2));
        // Reports the block as heard before schedule() returns, so playback waits on no clock or
        // event loop.
        if (heard) heard();
    }
    void stop() override {}

private:
    std::vector<int>& blocks_;
};

// Runs one reply stream against a scripted HTTP exchange and prints what came out. The arguments
// are checked before the stream is made, so bad input never leaves a half-run reply.
int pcmStream(const ProbeArgs& args) {
    std::vector<int> chunks;
    for (const QString& text : args.positional) {
        bool ok = false;
        const int bytes = text.toInt(&ok);
        if (!ok || bytes < 0 || bytes > 64 * 1024 * 1024)
            return fail(QStringLiteral("a chunk is a byte count: %1").arg(text));
        chunks.push_back(bytes);
    }
    int status = 200;
    if (const auto text = args.option(QStringLiteral("--status"))) {
        bool ok = false;
        status = text->toInt(&ok);
        // Zero is allowed and means no response at all: below, it skips respond() and ends the
        // call with a transport error.
        if (!ok || status < 0 || status > 999) return fail(QStringLiteral("--status is an HTTP status or 0"));
    }
    QMap<QByteArray, QByteArray> headers;
    for (const QString& header : args.values(QStringLiteral("--header"))) {
        const qsizetype colon = header.indexOf(QLatin1Char(':'));
        // A missing colon gives -1 and an empty name gives 0, so both are refused.
        if (colon <= 0) return fail(QStringLiteral("--header is NAME:VALUE"));
        // The name is lowercased but the value is kept as typed, leading space included. A
        // repeated name keeps its last value.
        headers.insert(header.left(colon).toLower().toUtf8(), header.mid(colon + 1).toUtf8());
    }
    const QByteArray body = args.option(QStringLiteral("--body")).value_or(QString()).toUtf8();

    std::vector<int> blocks;
    platform::FakeHttpClient http;
    platform::FakeClock clock([] { return std::chrono::microseconds(0); }, 0);
    host::ZivoReplyStream stream(http, {QUrl(QStringLiteral("http://127.0.0.1:8766/speech/stream")), {}, {}, {}},
                                 std::make_unique<InstantOutput>(blocks), clock);
    bool started = false;
    Json finish = nullptr;
    stream.onStart = [&] { started = true; };
    stream.onFinish = [&](bool completed, std::optional<QString> sentence, bool unsupported) {
        finish = {{"completed", completed},
                  {"sentence", sentence ? fromQString(*sentence) : Json(nullptr)},
                  {"unsupported", unsupported}};
    };
    stream.start();
    // start() has to run first, since last() picks up the request it posted.
    platform::FakeHttpClient::Call& call = http.last();
    if (status != 0) call.respond(status, headers);
    // With a 200 only the sizes matter: the chunks are zero bytes sent one by one, so 3 5 arrives
    // as two pieces that split a two-byte sample. Other statuses ignore the chunks and send
    // --body.
    if (status == 200) {
        for (const int bytes : chunks) call.send(QByteArray(bytes, '\0'));
    } else if (!body.isEmpty()) {
        call.send(body);
    }
    // Ends the call after the data, so --transport-error can stand for a connection lost partway
    // through a reply.
    call.finish(args.flag(QStringLiteral("--transport-error")) || status == 0
                    ? std::optional<QString>(QStringLiteral("Connection refused"))
                    : std::nullopt);
    printJson({{"rate", stream.sampleRate()}, {"blocks", blocks}, {"started", started}, {"finish", finish}});
    return 0;
}

int systemVoices(const ProbeArgs& args) {
    if (!args.positional.isEmpty()) return fail(QStringLiteral("system-voices takes no arguments"));
    int argc = 1;
    char name[] = "zivo-hostctl";
    char* argv[] = {name, nullptr};
    // Qt refers back to argc and argv for as long as the application lives, so both are declared
    // before it.
    QCoreApplication application(argc, argv);
    platform::FakePcmPlayer player(std::make_shared<platform::FakePcmPlayer::State>());
    platform::EspeakSystemVoice voice(player);
    Json voices = Json::array();
    for (const platform::SystemVoiceInfo& info : voice.voices()) {
        voices.push_back({{"identifier", fromQString(info.identifier)},
                          {"language", fromQString(info.language)},
                          {"female", info.female ? Json(*info.female) : Json(nullptr)},
                          {"quality", info.quality}});
    }
    printJson({{"voices", voices}});
    return 0;
}

const bool replyCommandsRegistered = [] {
    probe::registerProbeCommand("pcm-stream", &pcmStream, {"--status", "--header", "--body"}, {"--transport-error"});
    probe::registerProbeCommand("system-voices", &systemVoices);
    return true;
}();

}  // namespace
}  // namespace zivo::hostctl
