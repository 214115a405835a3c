/*
 * Runs the dictation probe on WAV files and checks the JSON it prints. A recording spoken by flite
 * serves as the source: one test feeds it in as it is, the other rebuilds its samples as 8-bit and
 * as 44.1 kHz stereo files. Small helpers put the RIFF bytes together by hand, so that broken and
 * unsupported files can be made in the same way. The probe has to give words, an empty text or a
 * named error for each of them.
 */
#include "testing/recognition/flite_recording.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstring>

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
    // The middle of the sentence is left open, as the recogniser may mishear a word there.
    EXPECT_TRUE(text.startsWith("remind me") && text.endsWith("at 6")) << qPrintable(text);
    const QJsonArray partials = run.json().value("partials").toArray();
    ASSERT_FALSE(partials.isEmpty());
    // The partials show the words as they come; the final pass over the whole
    // utterance may still mend them.
    EXPECT_TRUE(partials.last().toString().startsWith("remind me")) << qPrintable(partials.last().toString());
    const double audio = run.json().value("audioSeconds").toDouble();
    EXPECT_GT(audio, 1.0);
    // Works the factor out again from the two printed numbers, which holds on a machine of any
    // speed.
    EXPECT_DOUBLE_EQ(run.json().value("realTimeFactor").toDouble(), run.json().value("cpuSeconds").toDouble() / audio);
}

// Writes the lowest byte first: 16000, which is 0x3E80, becomes 80 3E in two bytes. Bits above the
// given number of bytes are dropped.
QByteArray littleEndian(quint32 value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// A RIFF WAVE file of PCM samples (already in the file's sample format).
QByteArray wavFile(int format, int sampleRate, int channels, int bits, const QByteArray& data) {
    // One sample for each channel: 2 channels of 16 bits make 4 bytes, so 44100 Hz gives a byte
    // rate of 176400.
    const int frameBytes = channels * bits / 8;
    // The fields add up to 16 bytes, in the order the format lays down: format, channels, sample
    // rate, byte rate, frame size, bits.
    QByteArray fmt = littleEndian(quint32(format), 2) + littleEndian(quint32(channels), 2) +
                     littleEndian(quint32(sampleRate), 4) + littleEndian(quint32(sampleRate * frameBytes), 4) +
                     littleEndian(quint32(frameBytes), 2) + littleEndian(quint32(bits), 2);
    QByteArray chunks =
        "fmt " + littleEndian(quint32(fmt.size()), 4) + fmt + "data" + littleEndian(quint32(data.size()), 4) + data;
    // The RIFF size covers the word WAVE and the chunks, but not the 8 bytes of the tag and the
    // size itself, hence the 4.
    return "RIFF" + littleEndian(quint32(chunks.size() + 4), 4) + "WAVE" + chunks;
}

// flite's recording (16 kHz mono, 16-bit) as 16-bit samples.
std::vector<qint16> fliteSamples(const QTemporaryDir& dir) {
    QFile file(zivo::testing::fliteWav(dir));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Skips the tag and the 4-byte size after it. Everything from there to the end of the file is
    // taken as samples, so the data chunk must come last.
    const qsizetype data = bytes.indexOf("data") + 8;
    std::vector<qint16> samples(size_t(bytes.size() - data) / 2);
    // Copies the bytes as they are, which gives the right values on a little-endian machine.
    std::memcpy(samples.data(), bytes.constData() + data, samples.size() * 2);
    return samples;
}

// 8-bit WAV samples are unsigned with silence at 128: 0 becomes 128, -32768 becomes 0 and 32767
// becomes 255.
QByteArray eightBit(const std::vector<qint16>& samples) {
    QByteArray out;
    for (const qint16 sample : samples) out.append(char(quint8((sample >> 8) + 128)));
    return out;
}

// 44.1 kHz stereo, each channel the same, resampled by nearest sample.
QByteArray cdStereo(const std::vector<qint16>& samples) {
    QByteArray out;
    // One second, 16000 samples, becomes 44100 frames.
    const size_t frames = samples.size() * 44100 / 16000;
    for (size_t i = 0; i < frames; ++i) {
        // Multiplying first matters, since 16000 / 44100 alone is 0 in whole numbers. Frame 3
        // takes sample 48000 / 44100 = 1, and the last frame still falls inside the samples.
        const QByteArray sample = littleEndian(quint16(samples[i * 16000 / 44100]), 2);
        out += sample + sample;
    }
    return out;
}

// Whatever file it is given, the probe answers with words or a clear error,
// never a crash.
TEST(DictationProbe, ConvertsOtherRecordingFormatsAndRefusesWhatItCannotRead) {
    QTemporaryDir dir;
    const auto samples = fliteSamples(dir);
    struct Case {
        const char* name;
        QByteArray file;
        const char* error;  // null: recognised, and the sentence's words heard when `heard`
        bool heard;
    };
    // Silence and a file without samples are good input and give an empty text. The file cut to 30
    // bytes ends inside its format chunk: 12 bytes of RIFF header and 8 of chunk header leave 10
    // of the 16.
    const Case cases[] = {
        {"empty", QByteArray(), "not a WAVE file", false},
        {"text", "hello", "not a WAVE file", false},
        {"silent", wavFile(1, 16000, 1, 16, QByteArray(32000 * 2, '\0')), nullptr, false},
        {"no samples", wavFile(1, 16000, 1, 16, QByteArray()), nullptr, false},
        {"eight-bit", wavFile(1, 16000, 1, 8, eightBit(samples)), nullptr, true},
        {"cd stereo", wavFile(1, 44100, 2, 16, cdStereo(samples)), nullptr, true},
        {"float", wavFile(3, 16000, 1, 32, QByteArray(64000, '\0')), "not 8- or 16-bit PCM", false},
        {"one hertz", wavFile(1, 1, 1, 16, QByteArray(64000, '\0')), "unsupported sample rate", false},
        {"no channels", wavFile(1, 16000, 0, 16, QByteArray()), "unsupported channel count", false},
        {"cut short", wavFile(1, 16000, 1, 16, QByteArray(64000, '\0')).left(30), "truncated WAVE file", false},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name) + ".wav");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        // Closing writes out what is still buffered, so the probe reads the whole file.
        file.close();
        const auto run = runProbe({path});
        if (c.error) {
            EXPECT_EQ(run.exitCode, 1) << c.name;
            EXPECT_EQ(run.json().value("error").toString(), c.error) << c.name;
            continue;
        }
        EXPECT_EQ(run.exitCode, 0) << c.name;
        const QString text = run.json().value("text").toString();
        // Only the start of the sentence is compared, as the converted sound may change later
        // words. Where nothing is to be heard the text must be exactly empty, so invented words
        // fail.
        if (c.heard)
            EXPECT_TRUE(text.startsWith("remind me to call mum")) << c.name << ": " << qPrintable(text);
        else
            EXPECT_EQ(text, "") << c.name;
    }
    EXPECT_EQ(runProbe({}).json().value("error"), "usage: dictation-probe WAV-FILE");
}

}  // namespace
