#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace zivo::host {

// One Zivo per user and data folder: the first start holds a lock on a file
// in the data folder, which every login of the user sees, and listens on a
// local socket in its runtime folder; a later start finds the lock taken,
// asks the first to present its window (when it runs in the same session)
// and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // A folder only this user can write ($XDG_RUNTIME_DIR/Zivo by default).
    static QString standardFolder();

    // `dataFolder`: where the lock lives; a lock that cannot be made there
    // (a read-only folder) is made in `folder` instead.
    SingleInstance(QString folder, QString dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first: it then listens for later starts.
    bool claim();
    // From a later start: asks the first instance to present its window.
    // False when it could not be reached in time.
    bool askFirstToPresent(int timeoutMs = 3000) const;

signals:
    void presentRequested();

private:
    // Opens and locks `folder`/instance.lock: the descriptor, -1 when the
    // file cannot be made, -2 when another process holds it.
    static int lockIn(const QString& folder);

    QString folder_;
    QString dataFolder_;
    int lock_ = -1;
    QLocalServer server_;
};

}  // namespace zivo::host
