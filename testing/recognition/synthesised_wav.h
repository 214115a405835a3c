#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace zivo::testing {

// Runs a speech synthesiser whose `arguments` make it write `path`; the path.
inline QString synthesisedWav(const QString& program, const QStringList& arguments, const QString& path) {
    QProcess synthesiser;
    synthesiser.start(program, arguments);
    if (!synthesiser.waitForFinished(30000) || synthesiser.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " did not run");
    return path;
}

}  // namespace zivo::testing
