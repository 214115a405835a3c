#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zivo::host {

// The link every host service that brings another application forward or
// opens a URL in one is given, to call right before it, so the floating
// windows step aside and do not cover it. The main window makes it; a service
// takes it at construction, so what depends on the window shows there.
class ZivoFront {
public:
    using Handler = std::function<void(const std::optional<QString>& target, const std::optional<QString>& permission)>;

    // The handler runs on the receiver's thread; a yield queued there from
    // another thread is dropped if the receiver goes first. Without a handler
    // a yield does nothing. The link is not used once its receiver is gone.
    ZivoFront(QObject& receiver, Handler handler);

    // Callable from any thread: on the receiver's thread the handler runs
    // before this returns; from another it runs on the receiver's thread's
    // next turn.
    void yieldTo(const std::optional<QString>& target, const std::optional<QString>& permission) const;
    // The application at the path (a desktop entry or a program).
    void yieldApp(const QString& appPath) const;

private:
    QObject* receiver_;
    Handler handler_;
};

}  // namespace zivo::host
