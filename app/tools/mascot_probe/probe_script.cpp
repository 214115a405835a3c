/*
 * Reads a script from standard input and hands each line, split into words, to a step function,
 * stopping at the first error. Also holds the parsing and running of repeated frame steps for
 * scripts that drive a ticker.
 */
#include "app/tools/mascot_probe/probe_script.h"

#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace zivo::probe {

int runScript(const std::function<std::optional<QString>(const QStringList& words)>& step) {
    QTextStream in(stdin);
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    int lineNumber = 0;
    for (QString line; in.readLineInto(&line);) {
        ++lineNumber;
        // Skipping empty parts means `words` has at least one entry past the next check, which is
        // what lets step functions call first() freely. Blank lines still count towards the line
        // number.
        const QStringList words = line.split(kBlanks, Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        // The line and the error are filled in by one arg() call, so a %3 typed in the script is
        // not taken for a placeholder. Earlier steps keep their effects and output.
        if (const auto error = step(words))
            return fail(QStringLiteral("line %1 (%2): %3").arg(lineNumber).arg(line.trimmed(), *error));
    }
    return 0;
}

std::optional<RepeatedStep> parseRepeatedStep(const QStringList& words, QString* error) {
    if (words.size() < 2 || words.size() > 3) {
        *error = QStringLiteral("expected %1 DT [N]").arg(words.first());
        return std::nullopt;
    }
    RepeatedStep out;
    const auto dt = parseNumber(words[1]);
    if (!dt) {
        *error = QStringLiteral("DT is not a number: ") + words[1];
        return std::nullopt;
    }
    out.dt = *dt;
    if (words.size() == 3) {
        bool ok = false;
        // toInt refuses text such as 2.5. Without a third word, `count` keeps its default.
        out.count = words[2].toInt(&ok);
        if (!ok || out.count < 1 || out.count > 100000) {
            *error = QStringLiteral("N is not a whole number from 1 to 100000: ") + words[2];
            return std::nullopt;
        }
    }
    return out;
}

std::optional<QString> checkFrameStep(double dt) {
    if (dt > 0 && dt <= 0.1) return std::nullopt;
    return QStringLiteral("a frame step is above 0 and at most 0.1 s");
}

std::optional<QString> runFrames(const QStringList& words, testing::ManualFrameTickerProvider& tickers, int& step,
                                 const std::function<void()>& paint) {
    QString error;
    const auto repeated = parseRepeatedStep(words, &error);
    if (!repeated) return error;
    if (auto refused = checkFrameStep(repeated->dt)) return refused;
    // Seconds to whole microseconds: 0.016 becomes 16000.
    const auto dt = std::chrono::microseconds(std::llround(repeated->dt * 1e6));
    for (int i = 0; i < repeated->count; ++i) {
        ++step;
        // Without a ticker the step is still counted and painted.
        if (auto* ticker = tickers.last()) ticker->frame(dt);
        paint();
        // Delivers queued slot calls after each frame, so the next frame sees their effects; other
        // kinds of event stay queued.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    return std::nullopt;
}

}  // namespace zivo::probe
