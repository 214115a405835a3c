#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace zivo::host {

// One Zivo per user: the first start holds a lock file and listens on a local
// socket beside it; a later start finds the lock taken, asks the first to
// present its window and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // A folder only this user can write ($XDG_RUNTIME_DIR/Zivo by default).
    static QString standardFolder();

    explicit SingleInstance(QString folder, QObject* parent = nullptr);

    // True when this process is the first: it then listens for later starts.
    bool claim();
    // From a later start: asks the first instance to present its window.
    // False when it could not be reached in time.
    bool askFirstToPresent(int timeoutMs = 3000) const;

signals:
    void presentRequested();

private:
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace zivo::host
