/*
 * Loads the file into memory and walks its RIFF chunks from byte 12 on. The "fmt " chunk sets the
 * sample layout, the first "data" chunk is converted and returned at once, and other chunks are
 * stepped over. The format must therefore come before the data, and a walk that ends without data
 * throws.
 */
#include "platform/recognition/wav_file.h"

#include <QFile>
#include <QtEndian>

#include <stdexcept>

namespace zivo::platform {

namespace {
// Beyond these a file is no recording a person made, and converting it could
// take any amount of memory.
constexpr int kMinSampleRate = 4000;
constexpr int kMaxSampleRate = 192000;
constexpr int kMaxChannels = 32;
}  // namespace

PcmAudio readWavFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot open " + path).toStdString());
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        throw std::runtime_error("not a WAVE file");
    // These check no bounds themselves: the loop condition covers the 8-byte chunk header, and the
    // size tests below cover the format's fields.
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };

    PcmAudio audio;
    int bits = 0;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = qsizetype(u32(at + 4));
        const qsizetype body = at + 8;
        // Data is exempt because its stated size may exceed what the file holds; it is cut to the
        // bytes present further down.
        if (body + size > bytes.size() && id != "data") throw std::runtime_error("truncated WAVE file");
        if (id == "fmt ") {
            // Plain PCM, or the extensible form that wraps it.
            const int format = size >= 16 ? u16(body) : 0;
            // A format chunk under 16 bytes leaves both values 0, which the next test refuses.
            bits = size >= 16 ? u16(body + 14) : 0;
            if ((format != 1 && format != 0xFFFE) || (bits != 8 && bits != 16))
                throw std::runtime_error("not 8- or 16-bit PCM");
            audio.channels = u16(body + 2);
            audio.sampleRate = int(u32(body + 4));
            if (audio.channels < 1 || audio.channels > kMaxChannels)
                throw std::runtime_error("unsupported channel count");
            if (audio.sampleRate < kMinSampleRate || audio.sampleRate > kMaxSampleRate)
                throw std::runtime_error("unsupported sample rate");
        } else if (id == "data") {
            // bits is non-zero only once a format chunk has been accepted.
            if (bits == 0) throw std::runtime_error("WAVE data before its format");
            // Some writers leave the size unset while streaming: read what is there.
            const qsizetype available = std::min(size, bytes.size() - body);
            const char* data = bytes.constData() + body;
            if (bits == 8) {
                // Unsigned, centred on 128.
                audio.samples.resize(size_t(available));
                // Byte 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
                for (qsizetype i = 0; i < available; ++i)
                    audio.samples[size_t(i)] = std::int16_t((int(quint8(data[i])) - 128) * 256);
            } else {
                // An odd last byte is dropped: 7 bytes give 3 samples.
                audio.samples.resize(size_t(available / 2));
                for (size_t i = 0; i < audio.samples.size(); ++i)
                    audio.samples[i] = qFromLittleEndian<qint16>(data + 2 * i);
            }
            return audio;
        }
        // Chunks are padded to an even length: a 5-byte body at 20 puts the next header at 26.
        at = body + size + (size % 2);
    }
    throw std::runtime_error("WAVE file without data");
}

}  // namespace zivo::platform
