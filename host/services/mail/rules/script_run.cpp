/*
 * Turns how an interpreter ended, its exit code and its two streams into either an output or one
 * fixed sentence. The tests run in order of precedence, and the error text is looked at last.
 */
#include "host/services/mail/rules/script_run.h"

namespace zivo::host::mail {
namespace {

// Spaces and inner line breaks stay. In a text of nothing but line breaks the start meets the end,
// and the result is empty.
QString withoutOuterLineBreaks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto lineBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
    while (start < end && lineBreak(text[start])) ++start;
    while (end > start && lineBreak(text[end - 1])) --end;
    return text.mid(start, end - start);
}

}  // namespace

RunResult classifyRun(RunEnd end, int exitCode, const QString& output, const QString& errorText) {
    if (end == RunEnd::notStarted) return {std::nullopt, QString::fromUtf8(run_error::kNotStarted)};
    // The exit code counts only for a run that ended by itself: a timed-out run with code 0 is
    // still a failure.
    if (end == RunEnd::exited && exitCode == 0) return {withoutOuterLineBreaks(output), std::nullopt};
    if (end == RunEnd::timedOut) return {std::nullopt, QString::fromUtf8(run_error::kTooLong)};
    const char* sentence = run_error::kNoAnswer;
    // Refusal comes first, so "-600 -1743" gives kNotAllowed. A crashed run gets here too and is
    // judged by its error text.
    if (errorText.contains(QLatin1String("-1743")) || errorText.contains(QLatin1String("Not authorized"))) {
        sentence = run_error::kNotAllowed;
    } else if (errorText.contains(QLatin1String("-600"))) {
        sentence = run_error::kNotRunning;
    }
    return {std::nullopt, QString::fromUtf8(sentence)};
}

}  // namespace zivo::host::mail
