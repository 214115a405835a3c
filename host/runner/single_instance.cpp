/*
 * Keeps a second copy of the program from running beside the first, with a file lock to decide who
 * is first and a local socket to reach that one. claim takes the lock and starts listening; when
 * it returns false, the caller can use askFirstToPresent, which sends one line that the first
 * instance turns into presentRequested. The lock is held through the open descriptor, so it lasts
 * until the object or the process ends.
 */
#include "host/runner/single_instance.h"

#include "host/defaults/host_log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace zivo::host {

namespace {
const QByteArray presentRequest = QByteArrayLiteral("present\n");
}

QString SingleInstance::standardFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/Zivo");
}

SingleInstance::SingleInstance(QString folder, QString dataFolder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), dataFolder_(std::move(dataFolder)) {
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            // Each accepted socket frees itself once the connection has ended, whether this side
            // or the other closed it.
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

SingleInstance::~SingleInstance() {
    // Closing the descriptor releases the lock. The failure values -1 and -2 are below zero and
    // are skipped.
    if (lock_ >= 0) ::close(lock_);
}

int SingleInstance::lockIn(const QString& folder) {
    if (!QDir().mkpath(folder)) return -1;
    // Never handed to a child (the backend): the lock ends with this process.
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/instance.lock")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    // Does not wait: a lock held elsewhere fails at once with EWOULDBLOCK, which becomes -2 below.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    // Kept before the close, which may change errno.
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? -2 : -1;
}

bool SingleInstance::claim() {
    lock_ = lockIn(dataFolder_);
    // Only -1 leads to the second folder. A -2 means another instance holds the lock, and locking
    // elsewhere would let both run.
    if (lock_ == -1) {
        qCWarning(zivoWindowLog) << "single instance: cannot lock in" << dataFolder_ << "; locking in" << folder_;
        lock_ = lockIn(folder_);
    }
    if (lock_ == -2) return false;
    if (lock_ == -1) qCWarning(zivoWindowLog) << "single instance: cannot lock in" << folder_;
    if (!QDir().mkpath(folder_)) {
        qCWarning(zivoWindowLog) << "single instance: cannot create" << folder_;
        return true;  // run anyway rather than refuse to start
    }
    const QString socketPath = folder_ + QStringLiteral("/instance.socket");
    // Listening fails while an old socket file is in the way, so this comes first. A start that
    // found the lock taken has already returned and does not remove the first one's socket.
    QLocalServer::removeServer(socketPath);  // a leftover of a crashed run
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    // A failure here is only logged: this process still runs as the first, but later starts cannot
    // reach it.
    if (!server_.listen(socketPath)) {
        qCWarning(zivoWindowLog) << "single instance: cannot listen:" << server_.errorString();
    }
    return true;
}

bool SingleInstance::askFirstToPresent(int timeoutMs) const {
    const QString socketPath = folder_ + QStringLiteral("/instance.socket");
    // One deadline covers all the attempts and both waits. After 2900 of 3000 ms, a connection
    // attempt may wait 100 ms at most, and the lower limit of 1 keeps a spent deadline from
    // passing zero.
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
            // True means the request was written, not that the window has been presented.
            return written;
        }
        // Connecting to a socket that does not exist yet fails at once, so the pause keeps the
        // loop from spinning.
        QThread::msleep(50);
    }
    return false;
}

}  // namespace zivo::host
