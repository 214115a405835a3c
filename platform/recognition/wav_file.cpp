#include "platform/recognition/wav_file.h"

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <stdexcept>

namespace zivo::platform {

PcmAudio readWavFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot open " + path).toStdString());
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        throw std::runtime_error("not a WAVE file");
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };

    PcmAudio audio;
    bool haveFormat = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = qsizetype(u32(at + 4));
        const qsizetype body = at + 8;
        if (body + size > bytes.size() && id != "data") throw std::runtime_error("truncated WAVE file");
        if (id == "fmt ") {
            if (size < 16 || u16(body) != 1 || u16(body + 14) != 16) throw std::runtime_error("not 16-bit PCM");
            audio.channels = u16(body + 2);
            audio.sampleRate = int(u32(body + 4));
            haveFormat = audio.channels > 0 && audio.sampleRate > 0;
        } else if (id == "data") {
            if (!haveFormat) throw std::runtime_error("WAVE data before its format");
            // Some writers leave the size unset while streaming: read what is there.
            const qsizetype available = std::min(size, bytes.size() - body) / 2 * 2;
            audio.samples.resize(size_t(available / 2));
            std::memcpy(audio.samples.data(), bytes.constData() + body, size_t(available));
            for (auto& sample : audio.samples) sample = qFromLittleEndian(sample);
            return audio;
        }
        at = body + size + (size % 2);
    }
    throw std::runtime_error("WAVE file without data");
}

}  // namespace zivo::platform
