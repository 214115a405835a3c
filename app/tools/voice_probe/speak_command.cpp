/*
 * Speaks one text with a named espeak voice into a WAV file and prints its length and the time of
 * each word. The options are checked first, then the voice's name is resolved to the engine's
 * identifier, and the result is printed only after the file has been written.
 */
#include "app/tools/probe/probe_command.h"
#include "platform/speech/espeak_engine.h"

#include <QFile>
#include <QtEndian>

#include <optional>

namespace zivo::probe {
namespace {

const QString kUsage =
    QStringLiteral("usage: voice-probe speak --voice NAME [--pitch P] [--rate R] [--volume V] TEXT --out FILE.wav");

// A missing option gives the fallback; text that is no number gives empty and fills `error`.
// runSpeak reads all three options before it looks, so with several bad ones the last message is
// printed.
std::optional<double> number(const ProbeArgs& args, const QString& name, double fallback, QString* error) {
    const auto text = args.option(name);
    if (!text) return fallback;
    bool ok = false;
    const double value = text->toDouble(&ok);
    if (!ok) {
        *error = name + QStringLiteral(" is not a number: ") + *text;
        return std::nullopt;
    }
    return value;
}

// A mono 16-bit PCM WAVE file.
bool writeWav(const QString& path, const platform::Synthesis& synthesis) {
    // Two bytes a sample: 22050 samples make 44100 bytes.
    const auto dataBytes = quint32(synthesis.samples.size() * sizeof(std::int16_t));
    QByteArray out;
    // The assignment yields `v` itself, now in little-endian order, so its address gives the bytes
    // to append on any host.
    const auto u32 = [&](quint32 v) { out.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 4); };
    const auto u16 = [&](quint16 v) { out.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 2); };
    out.append("RIFF");
    // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data header make 36. With 44100 data bytes it is 44136.
    u32(36 + dataBytes);
    out.append("WAVEfmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(quint32(synthesis.sampleRate));
    // Bytes per second: one channel of two bytes a sample, so 22050 Hz gives 44100.
    u32(quint32(synthesis.sampleRate) * 2);
    u16(2);
    u16(16);
    out.append("data");
    u32(dataBytes);
    for (std::int16_t sample : synthesis.samples) u16(quint16(sample));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

int runSpeak(const ProbeArgs& args) {
    const auto name = args.option(QStringLiteral("--voice"));
    const auto out = args.option(QStringLiteral("--out"));
    if (!name || !out || args.positional.size() != 1) return fail(kUsage);
    QString error;
    const auto pitch = number(args, QStringLiteral("--pitch"), 1.0, &error);
    const auto rate = number(args, QStringLiteral("--rate"), 0.5, &error);
    const auto volume = number(args, QStringLiteral("--volume"), 1.0, &error);
    if (!pitch || !rate || !volume) return fail(error);

    auto& engine = platform::EspeakEngine::shared();
    std::optional<QString> identifier;
    // The name must match exactly. The loop runs on after a match, so of two voices with one name
    // the last is used.
    for (const auto& voice : engine.voices()) {
        if (voice.name == *name) identifier = voice.identifier;
    }
    if (!identifier) return fail(QStringLiteral("no voice named ") + *name);

    const QString text = args.positional.first();
    const platform::Synthesis synthesis =
        engine.synthesize({text, *identifier, {}, platform::espeakParametersFor(*pitch, *rate, *volume)});
    if (!writeWav(*out, synthesis)) return fail(QStringLiteral("cannot write ") + *out);

    Json words = Json::array();
    // Times are turned from milliseconds into seconds: 1250 becomes 1.25.
    for (const auto& word : synthesis.words)
        words.push_back({{"index", word.start}, {"length", word.length}, {"at", word.atMs / 1000.0}});
    printJson({{"out", json::fromQString(*out)},
               {"seconds", double(synthesis.samples.size()) / synthesis.sampleRate},
               {"words", words}});
    return 0;
}

[[maybe_unused]] const bool speakCommandRegistered =
    registerProbeCommand("speak", &runSpeak, {"--voice", "--pitch", "--rate", "--volume", "--out"});

}  // namespace
}  // namespace zivo::probe
