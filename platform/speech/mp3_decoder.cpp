/*
 * Turns MP3 bytes held in memory into mono float samples. The whole input goes to libmpg123 in one
 * call, then a loop drains the decoder buffer by buffer and mixes the channels of each frame into
 * one value. A failure partway is recorded next to the samples already decoded, so a caller has to
 * look at both.
 */
#include "platform/speech/mp3_decoder.h"

#include <mpg123.h>

#include <memory>

namespace zivo::platform {

namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};

QString errorOf(mpg123_handle* handle) {
    return QString::fromUtf8(mpg123_strerror(handle));
}

}  // namespace

DecodedAudio decodeMp3(const QByteArray& data) {
    DecodedAudio out;
    int status = MPG123_OK;
    // Owns the decoder, so the early returns below free it too.
    std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, &status));
    if (!handle) {
        out.error = QStringLiteral("the MP3 decoder could not start");
        return out;
    }
    mpg123_handle* h = handle.get();
    // Setting MPG123_FLAGS replaces the flags while MPG123_ADD_FLAGS extends them, so this call
    // has to come first or the request for float output would be lost.
    mpg123_param(h, MPG123_FLAGS, MPG123_NO_RESYNC | MPG123_QUIET, 0.);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT, 0.);
    if (mpg123_open_feed(h) != MPG123_OK) {
        out.error = errorOf(h);
        return out;
    }
    int channels = 1;
    std::vector<unsigned char> buffer(1 << 16);
    std::size_t done = 0;
    status = mpg123_decode(h, reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size()),
                           buffer.data(), buffer.size(), &done);
    for (;;) {
        if (status == MPG123_NEW_FORMAT) {
            long rate = 0;
            int encoding = 0;
            mpg123_getformat(h, &rate, &channels, &encoding);
            if (encoding != MPG123_ENC_FLOAT_32 || channels < 1) {
                out.error = QStringLiteral("the MP3 decoder gave an unexpected sample format");
                return out;
            }
            out.sampleRate = int(rate);
        }
        const auto* frames = reinterpret_cast<const float*>(buffer.data());
        const std::size_t values = done / sizeof(float);
        // Two channels holding 0.2 and 0.6 become one sample of 0.4; the bound leaves out a frame
        // that is not complete.
        for (std::size_t i = 0; i + std::size_t(channels) <= values; i += std::size_t(channels)) {
            float sum = 0;
            for (int c = 0; c < channels; ++c) sum += frames[i + std::size_t(c)];
            out.samples.push_back(sum / float(channels));
        }
        // All input was fed at the start, so a decoder asking for more has reached the end of the
        // data. That is not recorded as an error.
        if (status == MPG123_NEED_MORE || status == MPG123_DONE) break;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
            out.error = errorOf(h);
            break;
        }
        status = mpg123_decode(h, nullptr, 0, buffer.data(), buffer.size(), &done);
    }
    if (out.samples.empty() && !out.error) out.error = QStringLiteral("no MP3 audio in the data");
    return out;
}

}  // namespace zivo::platform
