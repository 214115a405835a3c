#pragma once

#include "app/tools/delivery_probe/step_words.h"
#include "app/tools/probe/probe_command.h"

#include <QTextStream>

#include <stdexcept>

namespace zivo::probe {

// A step that cannot be read or taken.
class StepError : public std::runtime_error {
public:
    explicit StepError(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// Feeds `script` the steps on standard input, one per line, blank lines
// skipped. The first step that fails ends the run with its line named, after
// what the script has printed so far.
template <typename Script>
int runStepScript(Script& script) {
    QTextStream in(stdin);
    int lineNumber = 0;
    QString line;
    while (in.readLineInto(&line)) {
        ++lineNumber;
        if (line.trimmed().isEmpty()) continue;
        const auto words = splitStep(line);
        try {
            if (!words) throw StepError(QStringLiteral("a JSON value does not parse"));
            script.step(*words);
        } catch (const StepError& error) {
            script.flush();
            return fail(QStringLiteral("line %1 (%2): %3")
                            .arg(lineNumber)
                            .arg(line.trimmed(), QString::fromUtf8(error.what())));
        }
    }
    return 0;
}

}  // namespace zivo::probe
