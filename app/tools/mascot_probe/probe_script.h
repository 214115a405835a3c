#pragma once

// The steps of a script sub-command, read from standard input one per line.

#include <QString>
#include <QStringList>

#include "testing/ticker/manual_frame_ticker.h"

#include <functional>
#include <optional>

namespace zivo::probe {

// Runs `step` for every non-blank line of standard input, with the line's
// blank-separated words. A step answers an error text to stop the script;
// runScript then prints {"error": ...} naming the line and answers 1.
int runScript(const std::function<std::optional<QString>(const QStringList& words)>& step);

// "tick DT [N]" and "frame DT [N]": the step's seconds and repetitions
// (N a whole number from 1 to 100000; 1 when absent).
struct RepeatedStep {
    double dt = 0;
    int count = 1;
};
std::optional<RepeatedStep> parseRepeatedStep(const QStringList& words, QString* error);

// A frame step as an engine frame gives it: above 0 and at most 0.1 s.
std::optional<QString> checkFrameStep(double dt);

// "frame DT [N]": N frames of DT on the view's latest ticker, each counted in
// `step` and followed by `paint` and the calls the frame posted.
std::optional<QString> runFrames(const QStringList& words, testing::ManualFrameTickerProvider& tickers, int& step,
                                 const std::function<void()>& paint);

}  // namespace zivo::probe
