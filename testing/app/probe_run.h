#pragma once

// Runs one of the app's probe tools the way a developer would, and keeps
// what it printed.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>

namespace zivo::testing {

struct ProbeRun {
    int exitCode = -1;
    QString out;

    // The output as the one JSON object a probe prints (empty when it is not one).
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
};

inline ProbeRun runProbe(const QString& program, const QStringList& args, std::chrono::milliseconds timeout,
                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, args);
    process.waitForFinished(static_cast<int>(timeout.count()));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

}  // namespace zivo::testing
