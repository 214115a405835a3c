#include "host/services/desktop_control/app_lookup.h"
#include "host/services/desktop_control/frontmost_wait.h"
#include "host/services/desktop_control/x11_desktop_session.h"
#include "testing/qt/fake_clock.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace zivo::host::desktop_control {
namespace {

using namespace std::chrono_literals;

// Ends a started process when the test leaves.
struct Started {
    QProcess process;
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
        server_.process.start(
            xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(zivo::testing::waitUntil([&] { return server_.process.canReadLine(); }, 10s));
        display_ = QStringLiteral(":") + QString::fromLatin1(server_.process.readLine().trimmed());

        const QString applications = data_.filePath(QStringLiteral("applications"));
        QDir().mkpath(applications);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZIVO_TEST_TARGET_ENTRY),
                                applications + QStringLiteral("/zivo-test-target.desktop")));
        QFile entry(applications + QStringLiteral("/zivo-test-target.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        const QString exec = QString::fromUtf8(entry.readAll()).section(QStringLiteral("Exec="), 1).section(u' ', 0, 0);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (withWindowManager()) {
            const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
            ASSERT_FALSE(openbox.isEmpty()) << "needs openbox: run scripts/install-deps";
            manager_.process.setProcessEnvironment(env);
            manager_.process.setProcessChannelMode(QProcess::MergedChannels);
            // On a busy machine the window manager sometimes fails to reach a
            // server that has only just said it is ready: start it again.
            ASSERT_TRUE(zivo::testing::waitUntil(
                [&] {
                    if (manager_.process.state() == QProcess::NotRunning) {
                        manager_.process.start(openbox, {QStringLiteral("--sm-disable")});
                    }
                    return managed();
                },
                30s))
                << manager_.process.readAll().toStdString();
        }
        target_.process.setProcessEnvironment(env);
        target_.process.start(exec, {});
        ASSERT_TRUE(target_.process.waitForStarted(5000));

        session_ = std::make_unique<X11DesktopSession>(
            X11DesktopSession::Options{{data_.path()}, display_, QStringLiteral("/proc")}, clock_, scheduler_);
        ASSERT_TRUE(session_->connected());
    }

    virtual bool withWindowManager() const { return false; }

    // A window manager has announced itself on the root.
    bool managed() {
        xcb_connection_t* c = xcb_connect(display_.toLocal8Bit().constData(), nullptr);
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
        bool found = false;
        if (atom != nullptr && atom->atom != XCB_NONE) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            xcb_get_property_reply_t* reply =
                xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            found = reply != nullptr && xcb_get_property_value_length(reply) >= 4;
            free(reply);
        }
        free(atom);
        xcb_disconnect(c);
        return found;
    }

    std::optional<RunningApp> waitForTarget() {
        std::optional<RunningApp> found;
        zivo::testing::waitUntil(
            [&] {
                for (const RunningApp& app : session_->runningApps()) {
                    if (app.pid == target_.process.processId()) found = app;
                }
                return found.has_value();
            },
            10s);
        return found;
    }

    // Takes the keyboard focus away from every window.
    void dropFocus() {
        xcb_connection_t* c = xcb_connect(display_.toLocal8Bit().constData(), nullptr);
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        xcb_disconnect(c);
    }

    std::optional<bool> waitFor(const RunningApp& app, int tries) {
        std::vector<bool> reports;
        whenFrontmost(*session_, scheduler_, app, 0.05, tries, [&](bool v) { reports.push_back(v); });
        timers_.advance(std::chrono::milliseconds(50 * tries + 10));
        EXPECT_LE(reports.size(), 1u);
        if (reports.empty()) return std::nullopt;
        return reports.front();
    }

    Started server_;
    Started manager_;
    Started target_;
    QTemporaryDir data_;
    QString display_;
    platform::FakeTimerSource timers_;
    platform::FakeClock clock_{[this] { return std::chrono::microseconds(0); }, 1'000'000};
    platform::Scheduler scheduler_{timers_};
    std::unique_ptr<X11DesktopSession> session_;
};

TEST_F(X11Session, FindsTheRunningTargetByItsEntrysName) {
    const auto running = waitForTarget();
    ASSERT_TRUE(running);
    ASSERT_TRUE(running->entry);
    EXPECT_EQ(running->entry->id, QStringLiteral("zivo-test-target.desktop"));
    EXPECT_EQ(running->name, QStringLiteral("Zivo Test Target"));
    ASSERT_TRUE(running->launchedAtMs);

    const auto byName = runningApp(*session_, QStringLiteral("zivo test target"), ::getpid());
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->pid, target_.process.processId());
    const auto found = findApp(*session_, QStringLiteral("zivo test target"), ::getpid());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->entry.id, QStringLiteral("zivo-test-target.desktop"));
    EXPECT_EQ(found->displayName, QStringLiteral("Zivo Test Target"));
    // The program's own process is never a running app of its own.
    EXPECT_EQ(runningApp(*session_, QStringLiteral("zivo test target"), target_.process.processId()), std::nullopt);
}

TEST_F(X11Session, WhenFrontmostReportsOnceFalseWithoutFocusAndTrueOnceGiven) {
    const auto running = waitForTarget();
    ASSERT_TRUE(running);
    // The toolkit may give its new window the focus once it hears of the map;
    // let that happen before the focus is taken away.
    zivo::testing::waitUntil([&] { return isFrontmost(*session_, *running); }, 1s);
    dropFocus();
    EXPECT_EQ(session_->frontmost(), std::nullopt);
    EXPECT_EQ(waitFor(*running, 1), false);

    ASSERT_TRUE(session_->activate(*running));
    const auto front = session_->frontmost();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->pid, running->pid);
    EXPECT_EQ(waitFor(*running, 20), true);
}

// The same under openbox: the client list, the active window and activation
// through the window manager.
class X11SessionWithWindowManager : public X11Session {
protected:
    bool withWindowManager() const override { return true; }
};

TEST_F(X11SessionWithWindowManager, FindsTheTargetAndBringsItForward) {
    const auto running = waitForTarget();
    ASSERT_TRUE(running);
    const auto found = findApp(*session_, QStringLiteral("Zivo Test Target.app"), ::getpid());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->entry.id, QStringLiteral("zivo-test-target.desktop"));
    ASSERT_TRUE(session_->activate(*running));
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return isFrontmost(*session_, *running); }, 10s));
    EXPECT_EQ(waitFor(*running, 20), true);
}

TEST(X11SessionWithoutDisplay, NothingRunsNothingIsInFront) {
    platform::FakeTimerSource timers;
    platform::Scheduler scheduler(timers);
    const platform::FakeClock clock([] { return std::chrono::microseconds(0); }, 0);
    X11DesktopSession session({{}, QStringLiteral(":987654"), QStringLiteral("/proc")}, clock, scheduler);
    EXPECT_FALSE(session.connected());
    EXPECT_TRUE(session.runningApps().empty());
    EXPECT_EQ(session.frontmost(), std::nullopt);
    std::optional<std::optional<RunningApp>> opened;
    session.open({std::nullopt, QStringLiteral("/tmp"), {}}, [&](std::optional<RunningApp> app) { opened = app; });
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, std::nullopt);
}

}  // namespace
}  // namespace zivo::host::desktop_control
