/*
 * Runs real programs and small shell scripts to check how child processes are run, launched,
 * stopped and watched. The runner's tests wait for a whole task, while the launcher's and the
 * watch's tests poll with waitUntil, because those ends arrive through the event loop. Whether a
 * process is gone is asked with signal 0, which sends nothing and fails once the pid no longer
 * exists. The tests need a Unix system with /bin/sh, and one of them needs Python 3.
 */
#include "platform/launch_agent/child_process.h"
#include "platform/launch_agent/process_end_watch.h"
#include "platform/launch_agent/process_runner.h"

#include "testing/qt/qt_test_support.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>

#include <gtest/gtest.h>

namespace zivo::platform {
namespace {

using testing::runTask;

// Leaves the time-out at its default of one minute; a test that needs another sets it on the
// result.
ProcessRequest request(const char* program, QStringList arguments = {}, QByteArray input = {}) {
    ProcessRequest r;
    r.program = QString::fromLatin1(program);
    r.arguments = std::move(arguments);
    r.input = std::move(input);
    return r;
}

// Exit code 3 is an ordinary outcome, while a program that cannot be started is an exception.
TEST(QtProcessRunner, AnswersExitCodeAndEachStreamAndFailsForAMissingProgram) {
    QtProcessRunner runner;
    const ProcessOutcome outcome = runTask(
        runner.run(request("/bin/sh", {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")})));
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_EQ(outcome.output, QStringLiteral("out\n"));
    EXPECT_EQ(outcome.errorOutput, QStringLiteral("err\n"));
    EXPECT_THROW(runTask(runner.run(request("/nonexistent/program"))), ProcessFailure);
}

TEST(QtProcessRunner, FeedsStandardInputAndEndsIt) {
    QtProcessRunner runner;
    // cat ends only when its input does.
    const ProcessOutcome outcome = runTask(runner.run(request("/bin/cat", {}, QByteArray("line one\nline two\n"))));
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, QStringLiteral("line one\nline two\n"));
}

TEST(QtProcessRunner, KillsAProgramAtTheCallersTimeOut) {
    QtProcessRunner runner;
    ProcessRequest sleeper = request("/bin/sleep", {QStringLiteral("30")});
    // Far below the 30 seconds of the sleep, so only the time-out can end it. The ProcessTimedOut
    // thrown then also matches the base class expected below.
    sleeper.timeout = std::chrono::milliseconds(200);
    EXPECT_THROW(runTask(runner.run(sleeper)), ProcessFailure);
}

// Writes a shell script that its owner may execute into the test's folder and returns its path;
// the folder must outlive the child's start.
QString script(const QTemporaryDir& folder, const char* name, const QByteArray& body) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    // Linux refuses to execute a file that is still open for writing, so it is closed before
    // anyone starts it.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Drops a child and lets the launcher collect its end and free what it kept
// for it, as a running event loop would before the test ends.
void release(std::unique_ptr<ChildProcess> child) {
    // Read first, because the handle is gone after the reset.
    const qint64 pid = child->pid();
    child.reset();
    // A child that has ended but is not yet collected still answers signal 0, so this waits for
    // the collecting as well as for the end.
    EXPECT_TRUE(testing::waitUntil([&] { return ::kill(pid_t(pid), 0) != 0; }));
    testing::drainEvents();
    // Processing events outside a running event loop leaves deferred deletes waiting, so they are
    // sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(QtChildLauncher, DisposedChildrenGetTheTerminateSignalAndStopKillsTheStubborn) {
    QTemporaryDir folder;
    QtChildLauncher launcher;
    // `exec` lets sleep take over the shell's pid, so the signal reaches sleep itself and no
    // grandchild is left behind.
    auto polite = launcher.start(script(folder, "polite", "exec sleep 30\n"), folder.path(), {}, {});
    const qint64 politePid = polite->pid();
    polite->terminateAndRelease();
    polite.reset();
    EXPECT_TRUE(testing::waitUntil([&] { return ::kill(pid_t(politePid), 0) != 0; }));

    // Ignores the terminate signal: only the kill signal after the grace ends it.
    auto stubborn = launcher.start(script(folder, "stubborn", "trap '' TERM\nwhile :; do sleep 0.1; done\n"),
                                   folder.path(), {}, {});
    EXPECT_THROW(launcher.start(QStringLiteral("/nonexistent/program"), QStringLiteral("/"), {}, {}), ProcessFailure);
    const qint64 stubbornPid = stubborn->pid();
    // The script never ends by itself and ignores the terminate signal, so it uses up the whole
    // grace of 200 ms.
    runTask(stubborn->stop(std::chrono::milliseconds(200)));
    EXPECT_TRUE(testing::waitUntil([&] { return ::kill(pid_t(stubbornPid), 0) != 0; }));
}

// The quitter shows that whenEnded does report an end, which gives the silence after stop() its
// meaning.
TEST(QtChildLauncher, AnEndByItselfIsToldAndAStopIsNot) {
    QTemporaryDir folder;
    QtChildLauncher launcher;
    bool quitterEnded = false;
    auto quitter = launcher.start(script(folder, "quitter", "exit 3\n"), folder.path(), {}, {});
    quitter->whenEnded([&] { quitterEnded = true; });
    EXPECT_TRUE(testing::waitUntil([&] { return quitterEnded; }));

    bool stoppedEnded = false;
    auto stopped = launcher.start(script(folder, "sleeper", "exec sleep 30\n"), folder.path(), {}, {});
    stopped->whenEnded([&] { stoppedEnded = true; });
    runTask(stopped->stop(std::chrono::seconds(3)));
    // Gives a report still waiting in the event queue its chance to arrive before the check that
    // none came.
    testing::drainEvents();
    EXPECT_FALSE(stoppedEnded);
    release(std::move(quitter));
    release(std::move(stopped));
}

TEST(QtChildLauncher, BothStreamsAreAppendedToTheOutputLog) {
    QTemporaryDir folder;
    QtChildLauncher launcher;
    const QString log = folder.filePath(QStringLiteral("backend.log"));
    // Text already in the log shows whether the launcher appends to the file or starts it afresh.
    QFile earlier(log);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("written before\n");
    earlier.close();
    bool ended = false;
    auto child = launcher.start(script(folder, "talker", "echo out; echo err >&2; exit 1\n"), folder.path(), {}, log);
    child->whenEnded([&] { ended = true; });
    ASSERT_TRUE(testing::waitUntil([&] { return ended; }));
    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The script writes to the two streams one after the other, so their lines have a fixed order
    // when both go to the same file.
    EXPECT_EQ(written.readAll(), QByteArray("written before\nout\nerr\n"));
    release(std::move(child));
}

TEST(QtChildLauncher, AChildAsksForTheTerminateSignalWhenThisProcessEnds) {
    QTemporaryDir folder;
    QtChildLauncher launcher;
    // The child reads its own parent-death signal (PR_GET_PDEATHSIG) and
    // writes it down; the signal stays set through exec.
    const QString answer = folder.filePath(QStringLiteral("pdeathsig"));
    // `exec` matters here: a forked child would start with the setting cleared and answer 0. The
    // answer is written under another name and renamed when complete, so the wait for the file
    // below cannot meet a half-written one.
    auto child = launcher.start(script(folder, "asks",
                                       "exec /usr/bin/python3 -c 'import ctypes, os; s = ctypes.c_int(); "
                                       "ctypes.CDLL(None).prctl(2, ctypes.byref(s)); "
                                       "open(os.environ[\"ANSWER\"] + \".part\", \"w\").write(str(s.value)); "
                                       "os.rename(os.environ[\"ANSWER\"] + \".part\", os.environ[\"ANSWER\"])'\n"),
                                folder.path(), {{QStringLiteral("ANSWER"), answer}}, {});
    ASSERT_TRUE(testing::waitUntil([&] { return QFile::exists(answer); }));
    QFile written(answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toInt(), SIGTERM);
    release(std::move(child));
}

// Covers both ways to an end: a process that runs when the watch begins, and a pid that no longer
// has one.
TEST(PidfdProcessEndWatch, TellsTheEndOfAProcessItDidNotStartAndOfNoneAtAll) {
    // A process of another parent: the watch cannot collect it.
    QProcess sleeper;
    sleeper.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    const qint64 pid = sleeper.processId();
    PidfdProcessEndWatch watch;
    bool ended = false;
    // Held in a variable until the end of the test, since dropping it would stop the watching
    // before the kill.
    const auto watching = watch.watch(pid, [&] { ended = true; });
    // Without this the check below would pass even if the watch had already queued a false report.
    testing::drainEvents();
    EXPECT_FALSE(ended);
    ::kill(pid_t(pid), SIGKILL);
    EXPECT_TRUE(testing::waitUntil([&] { return ended; }));
    // Collects the killed child, so that the pid below belongs to no process, not even an
    // uncollected one.
    sleeper.waitForFinished();

    bool noneEnded = false;
    const auto none = watch.watch(pid, [&] { noneEnded = true; });
    EXPECT_TRUE(testing::waitUntil([&] { return noneEnded; }));
}

}  // namespace
}  // namespace zivo::platform
