#pragma once

#include "platform/launch_agent/process_runner.h"

#include <QMap>

namespace zivo::platform {

// Records every program run (program and arguments joined by spaces) and
// answers the outcome scripted for that line, else exit code 0 and no
// output; a line scripted as failing throws ProcessFailure.
class ScriptedProcessRunner final : public ProcessRunner {
public:
    QStringList lines;
    QMap<QString, ProcessOutcome> outcomes;
    QStringList failing;

    QCoro::Task<ProcessOutcome> run(QString program, QStringList arguments) override {
        const QString line = (QStringList{program} + arguments).join(u' ');
        lines.push_back(line);
        if (failing.contains(line)) throw ProcessFailure("cannot start " + program.toStdString());
        co_return outcomes.value(line, ProcessOutcome{});
    }
};

}  // namespace zivo::platform
