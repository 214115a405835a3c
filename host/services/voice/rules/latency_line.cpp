/*
 * Formats the delays of one spoken reply, from end of speech to first sound, as a line of text in
 * milliseconds. A "-" means no recent utterance to measure from, a "?" a moment that has no time.
 */
#include "host/services/voice/rules/latency_line.h"

#include <cmath>

namespace zivo::host::voice {

namespace {

QString milliseconds(double seconds) {
    return QString::number(std::llround(seconds * 1000));
}

}  // namespace

QString latencyLine(const ReplyTimes& t, bool live) {
    QString endToAudio = QStringLiteral("-");
    QString utteranceToRequest = QStringLiteral("-");
    if (t.deliveredAt > 0 && t.requestedAt - t.deliveredAt < 60) {
        utteranceToRequest = milliseconds(t.requestedAt - t.deliveredAt);
        // Speech ended before delivery by the silence waited: delivered at 10.0 after 0.65 s and
        // playing at 11.2 gives 1850 ms.
        endToAudio =
            t.playingAt ? milliseconds(*t.playingAt - (t.deliveredAt - t.deliveredSilence)) : QStringLiteral("?");
    }
    // Cut to whole milliseconds, not rounded like the others.
    const QString wait = QString::number(static_cast<long long>(t.deliveredSilence * 1000));
    const QString toFirstByte = t.firstByteAt ? milliseconds(*t.firstByteAt - t.requestedAt) : QStringLiteral("?");
    // Without a first-byte time, this counts from the request.
    const QString toPlaying =
        t.playingAt ? milliseconds(*t.playingAt - t.firstByteAt.value_or(t.requestedAt)) : QStringLiteral("?");
    return QStringLiteral("ZivoLatency speech") + (live ? QStringLiteral(" (live)") : QString()) +
           QStringLiteral(": end of speech→first audio ") + endToAudio + QStringLiteral(" ms · end-of-speech wait ") +
           wait + QStringLiteral(" ms · utterance→speak request ") + utteranceToRequest + QStringLiteral(" ms · ") +
           QStringLiteral("speak request→first audio byte ") + toFirstByte +
           QStringLiteral(" ms · first byte→playing ") + toPlaying + QStringLiteral(" ms");
}

}  // namespace zivo::host::voice
