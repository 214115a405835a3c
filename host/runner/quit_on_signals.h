#pragma once

#include <QObject>

class QSocketNotifier;

namespace zivo::host {

// Ends the program as "Quit Zivo" does when it receives SIGTERM, SIGINT or
// SIGHUP, so everything is taken down in order (a backend running as the
// app's child gets its terminate signal). The handler only writes a byte to
// a pipe; the quit itself happens on the event loop. One per process.
class QuitOnSignals final : public QObject {
public:
    explicit QuitOnSignals(QObject* parent = nullptr);
    ~QuitOnSignals() override;

private:
    static void onSignal(int number);
    void quit();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zivo::host
