#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <utility>

#include <gtest/gtest.h>

namespace zivo::testing {

// Collects every Qt warning (and worse) while it lives and fails the running
// test for each one, so an unbalanced save and restore or a bad argument to
// the painter cannot pass unnoticed. Use it as a member of a test fixture.
class QtWarningGuard {
public:
    QtWarningGuard() : previous_(qInstallMessageHandler(&QtWarningGuard::handle)) { current_ = this; }
    ~QtWarningGuard() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
        for (const QString& line : warnings_) ADD_FAILURE() << "Qt warning: " << line.toStdString();
    }
    QtWarningGuard(const QtWarningGuard&) = delete;
    QtWarningGuard& operator=(const QtWarningGuard&) = delete;

    // The warnings so far, taken out so they no longer fail the test; for
    // tests that expect one.
    QStringList take() { return std::exchange(warnings_, {}); }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtDebugMsg || type == QtInfoMsg) return;
        if (current_) current_->warnings_.push_back(message);
    }
    QtMessageHandler previous_;
    QStringList warnings_;
    static inline QtWarningGuard* current_ = nullptr;
};

}  // namespace zivo::testing
