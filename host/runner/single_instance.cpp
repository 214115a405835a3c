#include "host/runner/single_instance.h"

#include "host/defaults/host_log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace zivo::host {

namespace {
const QByteArray presentRequest = QByteArrayLiteral("present\n");
}

QString SingleInstance::standardFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/Zivo");
}

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Only the one known request is acted on; anything else is dropped.
                if (socket->canReadLine() && socket->readLine(64) == presentRequest) {
                    emit presentRequested();
                }
                socket->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::claim() {
    if (!QDir().mkpath(folder_)) {
        qCWarning(zivoWindowLog) << "single instance: cannot create" << folder_;
        return true;  // run anyway rather than refuse to start
    }
    lock_ = std::make_unique<QLockFile>(folder_ + QStringLiteral("/instance.lock"));
    lock_->setStaleLockTime(0);  // stale only when its process is gone
    if (!lock_->tryLock(0)) {
        return false;
    }
    const QString socketPath = folder_ + QStringLiteral("/instance.socket");
    QLocalServer::removeServer(socketPath);  // a leftover of a crashed run
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath)) {
        qCWarning(zivoWindowLog) << "single instance: cannot listen:" << server_.errorString();
    }
    return true;
}

bool SingleInstance::askFirstToPresent(int timeoutMs) const {
    const QString socketPath = folder_ + QStringLiteral("/instance.socket");
    QDeadlineTimer deadline(timeoutMs);
    // The first instance may still be starting: retry until it listens.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
            socket.write(presentRequest);
            const bool written =
                socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
            socket.disconnectFromServer();
            return written;
        }
        QThread::msleep(50);
    }
    return false;
}

}  // namespace zivo::host
