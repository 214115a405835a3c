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
#include <vector>

namespace zivo::testing {

struct ProbeRun {
    int exitCode = -1;
    QString out;

    // The output as the one JSON object a probe prints (empty when it is not one).
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }

    // The output as one JSON object per printed line.
    std::vector<QJsonObject> lines() const {
        std::vector<QJsonObject> objects;
        for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
            objects.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
        return objects;
    }
};

// `input` is what the tool reads on its standard input.
inline ProbeRun runProbe(const QString& program, const QStringList& args, std::chrono::milliseconds timeout,
                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                         const QByteArray& input = {}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, args);
    process.write(input);
    process.closeWriteChannel();
    // A run that hung past the limit or crashed has no exit code of its own:
    // it reads as -1, never as the 0 of a run that passed.
    const bool finished = process.waitForFinished(static_cast<int>(timeout.count()));
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    const bool exited = finished && process.exitStatus() == QProcess::NormalExit;
    return {exited ? process.exitCode() : -1, QString::fromUtf8(process.readAllStandardOutput())};
}

}  // namespace zivo::testing
