/*
 * Walks the bytes one character at a time and returns the length of the whole characters, or
 * nothing at the first fault. The lead byte sets the character's length and the range of its
 * second byte; later bytes need only lie in 0x80 to 0xBF.
 */
#include "app/backend_link/utf8_prefix.h"

namespace zivo::assistant {

std::optional<qsizetype> completeUtf8Length(QByteArrayView bytes, bool final) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        // The second byte's range excludes overlong forms, surrogates and
        // code points past U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        // 0xC0 and 0xC1 could only start overlong forms, so two-byte leads begin at 0xC2.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return std::nullopt;
        }
        for (int k = 1; k < length; ++k) {
            // Bytes present are judged before the end is reached: E2 82 gives i while more may
            // come, but E2 28 is malformed at once.
            if (i + k >= size) return final ? std::nullopt : std::optional<qsizetype>(i);
            const unsigned char next = data[i + k];
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xBF;
            if (next < min || next > max) return std::nullopt;
        }
        i += length;
    }
    return i;
}

}  // namespace zivo::assistant
