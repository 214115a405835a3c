/*
 * Runs the real backend program as a child of BackendManager and checks how it is started,
 * restarted, given up on and ended. The fixture lays out a temporary bundle with the built binary
 * and its version text; makeManager joins it to the real launcher, HTTP probe, socket lookup and
 * process-end watch, while the launch agent is an in-memory double. The tests then call ensure and
 * watch status, mode and process id from outside. Two of them put a scripted server on the port
 * first, to play a program that will not give it up.
 */
#include "app/supervision/backend_manager.h"
#include "app/supervision/folder_copy.h"
#include "app/supervision/listening_socket_owner.h"
#include "platform/launch_agent/doubles/in_memory_launch_agent.h"
#include "testing/assistant/scripted_backend.h"
#include "testing/backend/backend_process.h"
#include "testing/qt/qt_test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zivo::supervision {
namespace {

using testing::runTask;

// The built zivo-backend in a bundle of its own, as the app ships it, and a
// manager on a free port with no service manager to ask.
class BackendChildTest : public ::testing::Test {
protected:
    BackendChildTest() {
        const QString resources = root.path() + QStringLiteral("/bundle/Resources");
        const QString bundled = resources + QStringLiteral("/backend/zivo-backend");
        QDir().mkpath(bundled);
        const QString binary = QString::fromStdString(testing::defaultBackendBinary().string());
        QFile::copy(binary, bundled + QStringLiteral("/zivo-backend"));
        // The binary is asked for its own version, so that VERSION in the bundle matches what the
        // running backend reports and the manager sees no update to make.
        QProcess versionOf;
        versionOf.start(binary, {QStringLiteral("--version")});
        versionOf.waitForFinished();
        shipped = QString::fromUtf8(versionOf.readAllStandardOutput()).trimmed();
        QFile version(resources + QStringLiteral("/backend/VERSION"));
        EXPECT_TRUE(version.open(QIODevice::WriteOnly));
        version.write(shipped.toUtf8() + '\n');
        locations = BackendLocations::of({root.path() + QStringLiteral("/home"), {}, {}, {}, resources});
        agent->answers = false;
    }

    // A `timeScale` above 1 makes the manager's waits pass faster: at 50, a wait of 1 s takes 20
    // ms. At 1 they take real time.
    std::shared_ptr<BackendManager> makeManager(int port, double timeScale = 1.0) {
        BackendAddress address;
        address.base = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        address.testPort = port;
        return std::make_shared<BackendManager>(
            BackendManager::Parts{locations,
                                  address,
                                  agent,
                                  std::make_shared<platform::QtChildLauncher>(),
                                  std::make_shared<HttpBackendProbe>(address.base),
                                  WaitClock(timeScale),
                                  &listeningSocketOwnerOnThisMachine,
                                  unsigned(::getuid()),
                                  {},
                                  std::make_shared<platform::PidfdProcessEndWatch>(),
                                  &copyFolder,
                                  &freeSpaceIn});
    }

    // Declared first, so it is destroyed last and its folder outlives the other members.
    QTemporaryDir root;
    QString shipped;
    BackendLocations locations;
    std::shared_ptr<platform::InMemoryLaunchAgent> agent = std::make_shared<platform::InMemoryLaunchAgent>();
};

// Signal 0 delivers nothing and just asks whether the process can be signalled. A process that has
// ended but has not been waited for still counts, so the checks for false also need the child to
// be reaped.
bool processRuns(qint64 pid) {
    return ::kill(pid_t(pid), 0) == 0;
}

TEST_F(BackendChildTest, TheShippedBackendRunsAsTheChildAndEndsWithDispose) {
    const int port = testing::freeLoopbackPort();
    auto manager = makeManager(port);
    runTask(manager->ensure(), std::chrono::seconds(30));
    ASSERT_EQ(manager->currentMode(), BackendMode::child) << manager->statusText().toStdString();
    ASSERT_TRUE(manager->childPid());
    const qint64 pid = *manager->childPid();
    ASSERT_TRUE(manager->lastInfo());
    // The answer has to come from the child just started, not from something else on the port.
    EXPECT_EQ(manager->lastInfo()->value("pid", qint64(0)), pid);
    EXPECT_EQ(json::toQString(manager->lastInfo()->value("full", Json(""))), shipped);
    EXPECT_EQ(json::toQString(manager->lastInfo()->value("data_dir", Json(""))), locations.supportDir);
    EXPECT_FALSE(manager->hasLaunchAgent());
    // Its output is appended to the backend log, as the user service's is.
    QFile log(locations.logPath);
    ASSERT_TRUE(testing::waitUntil([&] {
        return log.open(QIODevice::ReadOnly) && QString::fromUtf8(log.readAll()).contains(u"Zivo backend ");
    })) << locations.logPath.toStdString();
    log.close();

    // Keys reach the running backend through the file and a restart.
    runTask(manager->saveKeys({{kOpenAiKeyName, QStringLiteral("sk-test")}}), std::chrono::seconds(30));
    EXPECT_EQ(manager->currentMode(), BackendMode::child);
    // A restart means a new process id, and the old process must already be gone when saveKeys
    // finishes, as the next check does not wait.
    EXPECT_NE(*manager->childPid(), pid);
    EXPECT_FALSE(processRuns(pid));
    const auto info = runTask(manager->probeVersion());
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)["keys"]["openai"], true);

    // Taken before dispose, after which the manager may no longer name the process.
    const qint64 second = *manager->childPid();
    manager->dispose();
    // The child may take a moment to end after dispose returns, hence the limit of five seconds.
    EXPECT_TRUE(testing::waitUntil([&] { return !processRuns(second); }, std::chrono::seconds(5)));
}

TEST_F(BackendChildTest, AKilledChildIsStartedAgain) {
    const int port = testing::freeLoopbackPort();
    auto manager = makeManager(port);
    runTask(manager->ensure(), std::chrono::seconds(30));
    ASSERT_EQ(manager->currentMode(), BackendMode::child) << manager->statusText().toStdString();
    const qint64 killed = *manager->childPid();
    ASSERT_EQ(::kill(pid_t(killed), SIGKILL), 0);
    // Mode and process id are checked together: an empty childPid also differs from `killed`, so
    // the id alone would not show that a new child is there.
    EXPECT_TRUE(testing::waitUntil(
        [&] { return manager->currentMode() == BackendMode::child && manager->childPid() != killed; },
        std::chrono::seconds(15)))
        << manager->statusText().toStdString();
    // Shows that the new child answers requests, not merely that it was launched.
    const auto info = runTask(manager->probeVersion());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->value("pid", qint64(0)), *manager->childPid());
    manager->dispose();
}

TEST_F(BackendChildTest, ABackendThatEndsAtOnceIsTriedFiveTimesWithGrowingWaits) {
    // Writes down when it started, and ends.
    QFile broken(locations.bundledExecutable());
    // Truncating the copy in place keeps its permission to execute, which the script needs to be
    // started.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Writes one line per start, in nanoseconds since the epoch. The data folder may not exist
    // yet, so the script makes it first.
    broken.write("#!/bin/sh\nmkdir -p \"$ZIVO_DATA_DIR\"\ndate +%s%N >>\"$ZIVO_DATA_DIR/starts\"\nexit 1\n");
    broken.close();
    // Its waits of 1, 2, 4 and 8 s pass fifty times as fast.
    constexpr double kScale = 50.0;
    auto manager = makeManager(testing::freeLoopbackPort(), kScale);
    runTask(manager->ensure(), std::chrono::seconds(30));
    const QString gaveUp = QStringLiteral("The background helper could not start.");
    ASSERT_TRUE(testing::waitUntil([&] { return manager->statusText() == gaveUp; }, std::chrono::seconds(30)))
        << manager->statusText().toStdString();
    EXPECT_EQ(manager->currentMode(), BackendMode::offline);
    QFile starts(locations.supportDir + QStringLiteral("/starts"));
    ASSERT_TRUE(starts.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = starts.readAll().trimmed().split('\n');
    // ChildRestarts gives up on the fifth failure within two minutes, so there are five starts
    // with four waits between them.
    ASSERT_EQ(lines.size(), 5);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Scales the real gap back up: 20 ms between the first two starts counts as 1 s. The check
        // is a lower bound (1, 2, 4, then 8), as starting a process adds time of its own.
        const double waited = double(lines[i].toLongLong() - lines[i - 1].toLongLong()) / 1e9 * kScale;
        EXPECT_GE(waited, double(1 << (i - 1))) << "before start " << i + 1;
    }
    manager->dispose();
}

TEST_F(BackendChildTest, AnOldBackendThatKeepsThePortIsNamedAndLeftAlone) {
    testing::ScriptedBackend squatter;
    // Scripted many times over, since the manager may ask for the version repeatedly while it
    // waits for the port.
    for (int i = 0; i < 400; ++i)
        squatter.script(QStringLiteral("/version"),
                        testing::ScriptedReply::json(200, {{"version", "1.0.0"}, {"full", "1.0.0+old"}, {"pid", 1}}));
    const int port = QUrl(squatter.base()).port();
    auto manager = makeManager(port, 20.0);
    runTask(manager->ensure(), std::chrono::seconds(30));
    EXPECT_EQ(manager->statusText(),
              QStringLiteral("Another Zivo backend is using port %1. Quit it, then reopen Zivo.").arg(port));
    // This server answers /version, so it counts as external, unlike the silent one in the next
    // test, which leaves the manager offline.
    EXPECT_EQ(manager->currentMode(), BackendMode::external);
    EXPECT_FALSE(manager->childPid());
    // The app's requests are never sent to it: each gets the sentence.
    EXPECT_EQ(manager->reach().refusal, manager->statusText());
    EXPECT_FALSE(manager->reach().serving);
}

TEST_F(BackendChildTest, AChildThatCannotHaveThePortEndsInTheSentence) {
    // Listens but never answers: the port looks free, the child cannot bind.
    testing::ScriptedBackend squatter;
    for (int i = 0; i < 400; ++i) {
        testing::ScriptedReply silent;
        silent.never = true;
        squatter.script(QStringLiteral("/version"), silent);
        squatter.script(QStringLiteral("/assistant/status"), silent);
    }
    // On the real clock: the probes' own limits are real time, and each try
    // waits for them.
    auto manager = makeManager(QUrl(squatter.base()).port());
    runTask(manager->ensure(), std::chrono::seconds(60));
    // Each child ends at once; after the tries the sentence stays.
    const QString gaveUp = QStringLiteral("The background helper could not start.");
    // The four waits alone take 1 + 2 + 4 + 8 = 15 s here, and the tries add their probes, hence
    // the long limit.
    EXPECT_TRUE(testing::waitUntil([&] { return manager->statusText() == gaveUp; }, std::chrono::seconds(120)))
        << manager->statusText().toStdString();
    EXPECT_EQ(manager->currentMode(), BackendMode::offline);
    manager->dispose();
}

}  // namespace
}  // namespace zivo::supervision
