#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace zivo::testing {

// A sound server of the test's own: PulseAudio with a silent output
// ("speakers") and a microphone that hears a sine tone ("mic"), reached at
// `address()` without a cookie. `running()` is false when pulseaudio is not
// installed or would not start.
class SoundServer {
public:
    SoundServer() {
        pulseaudio_ = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        pactl_ = QStandardPaths::findExecutable(QStringLiteral("pactl"));
        start();
    }
    ~SoundServer() { stop(); }
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Ends the server, and starts it again at the same address (`running()`
    // says whether it came back), as a user's sound server restarts.
    void stop() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        server_.waitForFinished(5000);
    }
    void start() {
        if (pulseaudio_.isEmpty() || pactl_.isEmpty() || !folder_.isValid()) return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_.path());
        environment.insert(QStringLiteral("HOME"), folder_.path());
        environment.remove(QStringLiteral("PULSE_SERVER"));
        server_.setProcessEnvironment(environment);
        server_.start(pulseaudio_,
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--disable-shm"), QStringLiteral("--load=module-null-sink sink_name=speakers"),
                       QStringLiteral("--load=module-sine-source source_name=mic"),
                       QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") +
                           folder_.filePath(QStringLiteral("native"))});
        if (!server_.waitForStarted()) return;
        for (int i = 0; i < 100 && !pactl({QStringLiteral("info")}).contains(QLatin1String("speakers")); ++i)
            QThread::msleep(50);
    }

    bool running() {
        return server_.state() == QProcess::Running && pactl({QStringLiteral("info")}).contains("speakers");
    }
    // The value for PULSE_SERVER.
    QString address() const { return QStringLiteral("unix:") + folder_.filePath(QStringLiteral("native")); }
    // What pactl prints for `args` against this server.
    QString pactl(const QStringList& args) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), address());
        process.setProcessEnvironment(environment);
        process.start(pactl_, args);
        process.waitForFinished(5000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private:
    QTemporaryDir folder_;
    QString pulseaudio_;
    QString pactl_;
    QProcess server_;
};

// PULSE_SERVER names a test's own server for as long as this lives; the value
// it had before comes back after.
class PulseServerVariable {
public:
    explicit PulseServerVariable(const QString& address)
        : had_(qEnvironmentVariableIsSet("PULSE_SERVER")), saved_(qgetenv("PULSE_SERVER")) {
        qputenv("PULSE_SERVER", address.toUtf8());
    }
    ~PulseServerVariable() {
        if (had_) {
            qputenv("PULSE_SERVER", saved_);
        } else {
            qunsetenv("PULSE_SERVER");
        }
    }
    PulseServerVariable(const PulseServerVariable&) = delete;
    PulseServerVariable& operator=(const PulseServerVariable&) = delete;

private:
    bool had_;
    QByteArray saved_;
};

}  // namespace zivo::testing
