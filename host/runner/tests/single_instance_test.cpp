/*
 * Tests that one data folder serves one running instance, first with SingleInstance objects inside
 * the test process and then with the real program as a child process. The first claim takes a
 * lock, and a later claimant fails and asks the holder to present itself, which works when both
 * use the same runtime folder. Each test has a temporary folder of its own, so its locks and
 * sockets meet nobody else's. The program tests point the XDG folders there and judge by exit
 * code, standard error and the socket file.
 */
#include "host/runner/single_instance.h"

#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

using zivo::host::SingleInstance;

TEST(SingleInstance, SecondClaimFailsAndAsksTheFirstToPresent) {
    QTemporaryDir dir;
    SingleInstance first(dir.path(), dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(first.claim());
    int presents = 0;
    QObject::connect(&first, &SingleInstance::presentRequested, [&] { ++presents; });

    // Same two folders as the first: the shared data folder makes the claim fail, and the shared
    // runtime folder lets the request through.
    SingleInstance second(dir.path(), dir.filePath(QStringLiteral("data")));
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(second.askFirstToPresent(2000));
    // The signal may come after askFirstToPresent has returned, so the count is awaited, not read
    // once.
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return presents == 1; }));
}

TEST(SingleInstance, NobodyToAskAnswersFalseInTime) {
    QTemporaryDir dir;
    SingleInstance lone(dir.path(), dir.path());
    EXPECT_FALSE(lone.askFirstToPresent(200));
}

// Two logins of one user: runtime folders of their own, one data folder.
TEST(SingleInstance, TheLockLivesInTheDataFolderThatEveryLoginShares) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    // Held by pointer so that the test can destroy the first instance halfway, while the others
    // stay in scope.
    auto first = std::make_unique<SingleInstance>(dir.filePath(QStringLiteral("run-1")), data);
    ASSERT_TRUE(first->claim());
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/instance.lock")));
    SingleInstance second(dir.filePath(QStringLiteral("run-2")), data);
    EXPECT_FALSE(second.claim());
    // The second learns that the lock is taken but cannot reach its holder, because requests
    // travel by the runtime folder and run-2 is not run-1.
    EXPECT_FALSE(second.askFirstToPresent(200));

    // Gone, the first leaves the lock to the next.
    first.reset();
    SingleInstance third(dir.filePath(QStringLiteral("run-3")), data);
    EXPECT_TRUE(third.claim());
}

TEST(SingleInstance, AReadOnlyDataFolderLocksInTheRuntimeFolder) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    // Without the write right an ordinary user cannot create the lock file here, which forces the
    // fallback. Both instances share "run", so they meet there too.
    QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    SingleInstance first(dir.filePath(QStringLiteral("run")), data);
    EXPECT_TRUE(first.claim());
    SingleInstance second(dir.filePath(QStringLiteral("run")), data);
    // As root the folder is writable all the same: the data folder's lock
    // holds; otherwise the runtime folder's.
    EXPECT_FALSE(second.claim());
    // Gives the write right back before the temporary folder is removed. The checks above are
    // EXPECTs, which do not return early, so this line is reached even when they fail.
    QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

namespace {

QProcessEnvironment hostEnvironment(const QTemporaryDir& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    return env;
}

}  // namespace

TEST(ZivoProgram, WithoutADisplayItExplainsAndExitsCleanly) {
    QTemporaryDir dir;
    QProcessEnvironment env = hostEnvironment(dir);
    // Whatever the tester's own session sets would give the program a display after all, so each
    // of these has to go.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XDG_SESSION_TYPE"));
    // The empty string stands for DISPLAY left unset; the other names a display that no server is
    // expected to answer.
    for (const char* display : {"", ":59173"}) {
        SCOPED_TRACE(display);
        QProcessEnvironment e = env;
        if (*display != 0) {
            e.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        }
        QProcess zivo;
        zivo.setProcessEnvironment(e);
        zivo.start(QStringLiteral(ZIVO_PROGRAM), {});
        ASSERT_TRUE(zivo.waitForFinished(10000));
        // Checked beside the exit code because that code means nothing after a crash.
        EXPECT_EQ(zivo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(zivo.exitCode(), 1);
        EXPECT_TRUE(zivo.readAllStandardError().contains("Zivo needs a graphical display"));
    }
}

TEST(ZivoProgram, InAWaylandSessionWithoutXWaylandItExplainsAndExits) {
    QTemporaryDir dir;
    QProcessEnvironment env = hostEnvironment(dir);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-59173"));
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    QProcess zivo;
    zivo.setProcessEnvironment(env);
    zivo.start(QStringLiteral(ZIVO_PROGRAM), {});
    ASSERT_TRUE(zivo.waitForFinished(10000));
    EXPECT_EQ(zivo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zivo.exitCode(), 1);
    // Compares the whole output, so even one additional warning on standard error fails the test.
    EXPECT_EQ(zivo.readAllStandardError(), "Zivo needs X11 or XWayland to show the buddy on the desktop.\n");
}

TEST(ZivoProgram, SecondStartPresentsTheFirstAndExitsZero) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("run")));
    // The XDG rules want a runtime folder that its owner alone can enter.
    QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = hostEnvironment(dir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(ZIVO_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    const QString socket = dir.filePath(QStringLiteral("run/Zivo/instance.socket"));
    // A started process is not yet a listening one: the second start can reach the first only once
    // its socket exists.
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return QFileInfo::exists(socket); }, std::chrono::seconds(10)));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(ZIVO_PROGRAM), {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);  // the first keeps running

    first.kill();
    // Waits for the killed process to end, so that it no longer uses the folder when that is
    // removed.
    first.waitForFinished(5000);
}
