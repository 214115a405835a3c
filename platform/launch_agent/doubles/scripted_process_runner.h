#pragma once

#include "platform/launch_agent/process_runner.h"

#include <QMap>

namespace zivo::platform {

// Records every program run (program and arguments joined by spaces, and its
// input) and answers the outcome scripted for that line, else exit code 0
// and no output; a line scripted as failing throws ProcessFailure.
class ScriptedProcessRunner final : public ProcessRunner {
public:
    QStringList lines;
    QMap<QString, ProcessOutcome> outcomes;
    QStringList failing;
    // What each run was given on standard input, in order.
    QList<QByteArray> inputs;

    QCoro::Task<ProcessOutcome> run(ProcessRequest request) override {
        const QString line = (QStringList{request.program} + request.arguments).join(u' ');
        lines.push_back(line);
        inputs.push_back(request.input);
        if (failing.contains(line)) throw ProcessFailure("cannot start " + request.program.toStdString());
        co_return outcomes.value(line, ProcessOutcome{});
    }
};

}  // namespace zivo::platform
