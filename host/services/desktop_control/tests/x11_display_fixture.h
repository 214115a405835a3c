/*
 * Gives a test a private X server and drives desktop control on it in two ways: through session_
 * inside the test process, and through mac(), which runs the hostctl program as a child. SetUp
 * starts Xvfb, installs the desktop entries, starts openbox if a subclass wants it, then the
 * target app, and connects session_ last. The child and session_ share only display_ and the data_
 * folder, so an answer from one can be checked against the state seen by the other. Subclasses
 * change the window manager, the entries and the app through virtual methods. Timers are fake and
 * move only when a test advances them, while processes and X events run in real time.
 */
#pragma once

#include "host/services/desktop_control/frontmost_wait.h"
#include "host/services/desktop_control/x11_desktop_session.h"
#include "testing/qt/fake_clock.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

// Answers read as JSON text when a comparison fails.
inline void PrintTo(const QJsonObject& object, std::ostream* os) {
    *os << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

namespace zivo::host::desktop_control {

using namespace std::chrono_literals;

// Ends a started process when the test leaves.
struct Started {
    QProcess process;
    // kill() only sends the signal, so the wait reaps the child before QProcess itself is
    // destroyed. A process that never started or has already ended is left alone.
    ~Started() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// An X server of the test's own without a window manager, zivo-test-target
// on it and its desktop entry in the test's data folder.
class X11Session : public ::testing::Test {
protected:
    void SetUp() override {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        ASSERT_FALSE(xvfb.isEmpty()) << "needs Xvfb: run scripts/install-deps";
        // Without -noreset the server resets each time its last client leaves,
        // and a client connecting meanwhile (the window manager, while the
        // test's own short connections come and go) is turned away.
        server_.process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                     QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                     QStringLiteral("tcp"), QStringLiteral("-noreset")});
        // With -displayfd 1 the server picks a free display number and writes it to standard
        // output once it accepts connections. The line is thus both the readiness signal and the
        // name: "99" gives ":99".
        ASSERT_TRUE(zivo::testing::waitUntil([&] { return server_.process.canReadLine(); }, 10s));
        display_ = QStringLiteral(":") + QString::fromLatin1(server_.process.readLine().trimmed());

        QFile entry(QStringLiteral(ZIVO_TEST_TARGET_ENTRY));
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        // Takes what follows the first "Exec=" up to the next space, so "Exec=/opt/target --flag"
        // gives "/opt/target". This has to come before install(), because overrides build wrapper
        // scripts around targetProgram_.
        targetProgram_ = QString::fromUtf8(entry.readAll()).section(QStringLiteral("Exec="), 1).section(u' ', 0, 0);
        const QString applications = data_.filePath(QStringLiteral("applications"));
        QDir().mkpath(applications);
        install(applications);
        // An ASSERT inside install() returns from install() alone, so SetUp has to look for the
        // failure itself before it starts anything more.
        if (HasFatalFailure()) return;

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display_);
        // A toolkit that finds a Wayland display may prefer it, and its window would then open on
        // the developer's desktop instead of the test's server.
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (withWindowManager()) {
            const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
            ASSERT_FALSE(openbox.isEmpty()) << "needs openbox: run scripts/install-deps";
            manager_.process.setProcessEnvironment(env);
            manager_.process.setProcessChannelMode(QProcess::MergedChannels);
            manager_.process.start(openbox, {QStringLiteral("--sm-disable")});
            // A window manager that dies early ends the wait at once instead of using up the 30 s.
            // The assertion after it tells the two outcomes apart and prints the merged output.
            ASSERT_TRUE(zivo::testing::waitUntil(
                [&] { return managed() || manager_.process.state() == QProcess::NotRunning; }, 30s));
            ASSERT_TRUE(managed()) << manager_.process.readAll().toStdString();
        }
        target_.process.setProcessEnvironment(env);
        target_.process.start(targetCommand(), targetArguments());
        ASSERT_TRUE(target_.process.waitForStarted(5000));

        // The test's data folder is the one source of desktop entries here, while process facts
        // come from the real /proc, since the target is a real process.
        session_ = std::make_unique<X11DesktopSession>(
            X11DesktopSession::Options{{data_.path()}, display_, QStringLiteral("/proc")}, clock_, scheduler_);
        ASSERT_TRUE(session_->connected());
    }

    // SetUp calls this, so an override decides before the target starts. Without a manager the
    // session has to work from the root's children and the input focus.
    virtual bool withWindowManager() const { return false; }
    // The desktop entries of the test's apps; zivo-test-target's by default.
    virtual void install(const QString& applications) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZIVO_TEST_TARGET_ENTRY),
                                applications + QStringLiteral("/zivo-test-target.desktop")));
    }
    // What the test starts as its app: zivo-test-target by default.
    virtual QString targetCommand() const { return targetProgram_; }
    virtual QStringList targetArguments() const { return {}; }

    // The answer of one `zivo-hostctl mac` run on the test's display with its
    // data folder, its configuration folder fresh.
    QJsonObject mac(const QStringList& options, const QJsonObject& action) {
        // Lives for one call, so no setting written by one run is found by the next.
        QTemporaryDir config;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("XDG_DATA_HOME"), data_.path());
        // Pointing the system data folders at the test's own folder as well keeps the machine's
        // installed apps out of the lookup.
        env.insert(QStringLiteral("XDG_DATA_DIRS"), data_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        QProcess hostctl;
        hostctl.setProcessEnvironment(env);
        hostctl.start(QStringLiteral(ZIVO_HOSTCTL),
                      QStringList{QStringLiteral("mac")} + options +
                          QStringList{QString::fromUtf8(QJsonDocument(action).toJson(QJsonDocument::Compact))});
        EXPECT_TRUE(hostctl.waitForFinished(30000));
        // Only the last line of output is parsed, so lines printed before it do no harm. Output
        // that is empty or not JSON ends as an empty object, which then fails the caller's
        // comparison.
        const QList<QByteArray> lines = hostctl.readAllStandardOutput().trimmed().split('\n');
        return QJsonDocument::fromJson(lines.last()).object().value(QStringLiteral("answer")).toObject();
    }

    // Where the test's app writes its line edit's text.
    QString typedPath() const { return data_.filePath(QStringLiteral("typed.txt")); }
    // A file that does not exist yet reads the same as an emptied line edit. A test that expects
    // empty text after typing must first see the text arrive.
    QString typed() const {
        QFile file(typedPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static QJsonObject answer(bool success, const QString& message) {
        return {{"success", success}, {"message", message}};
    }

    // A window manager has announced itself on the root.
    bool managed() {
        // Uses a connection of its own because SetUp calls this before session_ exists.
        xcb_connection_t* c = xcb_connect(display_.toLocal8Bit().constData(), nullptr);
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        // The 1 asks for the atom only if it already exists. If no client has ever named it the
        // answer is XCB_NONE, which already means that no manager has announced itself. The length
        // leaves out the closing NUL.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
        bool found = false;
        if (atom != nullptr && atom->atom != XCB_NONE) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            xcb_get_property_reply_t* reply =
                xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            // The length is in bytes and a window id takes 4. An unset property still gets a
            // reply, with length 0.
            found = reply != nullptr && xcb_get_property_value_length(reply) >= 4;
            free(reply);
        }
        free(atom);
        xcb_disconnect(c);
        return found;
    }

    // Matches by process id, so the command a subclass starts must become the app by exec and not
    // fork it. runningApps() leaves out windows without a desktop entry, so the entry has to match
    // as well. Gives nothing after the time limit, which callers assert on.
    std::optional<RunningApp> waitForTarget() {
        std::optional<RunningApp> found;
        zivo::testing::waitUntil(
            [&] {
                for (const RunningApp& app : session_->runningApps()) {
                    if (app.pid == target_.process.processId()) found = app;
                }
                return found.has_value();
            },
            60s);  // an interpreter and its toolkit start slowly on a busy machine
        return found;
    }

    // Takes the keyboard focus away from every window.
    void dropFocus() {
        xcb_connection_t* c = xcb_connect(display_.toLocal8Bit().constData(), nullptr);
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
        // The answer to this query cannot come before the server has handled the focus request
        // sent ahead of it. The focus is therefore gone when the function returns.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        xcb_disconnect(c);
    }

    // Runs whenFrontmost on fake time and returns its report, or nothing if it made none. More
    // than one report fails the test.
    std::optional<bool> waitFor(const RunningApp& app, int tries) {
        std::vector<bool> reports;
        whenFrontmost(*session_, scheduler_, app, 0.05, tries, [&](bool v) { reports.push_back(v); });
        // Goes 10 ms past the last of the 50 ms steps so that it is surely due: 20 tries advance
        // 1010 ms, one try 60 ms.
        timers_.advance(std::chrono::milliseconds(50 * tries + 10));
        EXPECT_LE(reports.size(), 1u);
        if (reports.empty()) return std::nullopt;
        return reports.front();
    }

    QString targetProgram_;
    // Members are destroyed in reverse order, so session_ disconnects first, then the target and
    // the manager end, and the server they are connected to goes last.
    Started server_;
    Started manager_;
    Started target_;
    QTemporaryDir data_;
    QString display_;
    platform::FakeTimerSource timers_;
    platform::FakeClock clock_{[this] { return std::chrono::microseconds(0); }, 1'000'000};
    // Holds a reference to timers_, and session_ in turn uses clock_ and scheduler_, so these must
    // stay declared in this order.
    platform::Scheduler scheduler_{timers_};
    std::unique_ptr<X11DesktopSession> session_;
};

}  // namespace zivo::host::desktop_control
