#pragma once

#include <QString>

#include <optional>

namespace zivo::host::mail {

// How a script's interpreter ended.
enum class RunEnd {
    exited,      // on its own, with an exit code
    timedOut,    // killed at its time-out
    notStarted,  // the interpreter could not be started
    crashed,     // ended by a signal of its own
};

// A finished run: its output, or the sentence that says why there is none.
struct RunResult {
    std::optional<QString> output;
    std::optional<QString> error;
    bool operator==(const RunResult&) const = default;
};

namespace run_error {
inline constexpr const char* kNotStarted = "Could not run the mail script.";
inline constexpr const char* kTooLong = "Mail took too long to answer.";
inline constexpr const char* kNotAllowed =
    "Zivo isn’t allowed to read your desktop mail. Allow it in your mail program’s settings.";
inline constexpr const char* kNotRunning = "Mail isn’t running.";
inline constexpr const char* kNoAnswer = "Mail couldn’t answer.";
}  // namespace run_error

// Output is the standard output without line breaks at either end, when the
// run exited 0; otherwise one sentence chosen from how the run ended and what
// it wrote on standard error. Neither stream is ever shown beyond that
// sentence.
RunResult classifyRun(RunEnd end, int exitCode, const QString& output, const QString& errorOutput);

}  // namespace zivo::host::mail
