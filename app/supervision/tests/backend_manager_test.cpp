/*
 * Runs a BackendManager against a fake port, service agent, child launcher and end watch, and
 * compares its mode, status text and recorded calls. A test first sets what the port answers, how
 * the fakes behave and which files exist, then runs ensure() or another call to its end. The
 * removal marker steers many tests: with it written and nothing answering, ensure() starts a child
 * instead of installing the service. What happens after a call has returned, such as a restart or
 * a wait for disk room, runs on the event loop and is awaited with waitUntil.
 */
#include "app/supervision/tests/manager_fixture.h"

#include "platform/env_file/env_file.h"
#include "testing/qt/qt_test_support.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace zivo::supervision {
namespace {

using testing::runTask;

class BackendManagerTest : public ManagerFixture {};

TEST_F(BackendManagerTest, WithoutAShippedBackendNothingIsInstalled) {
    struct Case {
        const char* name;
        const char* versionFile;  // nullptr: no file
        bool executable;
        bool answering;
        const char* status;
        BackendMode mode;
    };
    // Each case fails another condition of bundledVersion(): no file, a text that is empty once
    // trimmed, no executable, and a text that is no version. The last matters because the version
    // becomes a folder name, and "../" would lead out of the runtime folder. Whether something
    // answers on the port decides between external and offline.
    const Case cases[] = {
        {"no version file", nullptr, true, false, "Background helper is not running.", BackendMode::offline},
        {"an empty one", "\n", true, true, "Background helper is running (from source).", BackendMode::external},
        {"no executable", "1.2.0+0123456789", false, false, "Background helper is not running.", BackendMode::offline},
        {"not a version", "1.2.0+../../x", true, true, "Background helper is running (from source).",
         BackendMode::external},
    };
    // The cases share one set of folders and one port, so each round first clears what the last
    // one left.
    for (const Case& c : cases) {
        const QString versionFile = locations.versionFile;
        QFile::remove(versionFile);
        if (c.versionFile) writeFile(versionFile, c.versionFile);
        if (!c.executable) QFile::remove(locations.bundledExecutable());
        port->running.reset();
        if (c.answering) port->runAs(QStringLiteral("1.2.0+dev"), 5);
        auto manager = makeManager();
        runTask(manager->ensure());
        EXPECT_EQ(manager->statusText(), QString::fromUtf8(c.status)) << c.name;
        EXPECT_EQ(manager->currentMode(), c.mode) << c.name;
        EXPECT_FALSE(manager->bundledVersion()) << c.name;
        EXPECT_TRUE(agent->calls.isEmpty()) << c.name;
        EXPECT_TRUE(children->started.empty()) << c.name;
        // A copy begins by creating its staging folder in here, so a missing runtime folder shows
        // that none was begun.
        EXPECT_FALSE(QFileInfo::exists(locations.runtimeDir)) << c.name;
        // Put back for the next round, since a case may have removed it.
        writeFile(locations.bundledExecutable(), "#!/bin/sh\n");
    }
}

// The marker would lead to a child if nothing answered. A suitable backend that already answers
// comes first, so neither the agent nor the launcher is called.
TEST_F(BackendManagerTest, AnUpToDateBackendIsLeftRunningEvenWhenTheHelperWasRemoved) {
    writeFile(locations.removedMarker, "Removed in Zivo Settings.\n");
    port->runAs(QStringLiteral("1.2.0+dev"), 9);
    auto manager = makeManager();
    runTask(manager->ensure());
    EXPECT_EQ(manager->statusText(), QStringLiteral("Running · version 1.2.0."));
    EXPECT_EQ(manager->currentMode(), BackendMode::external);
    EXPECT_TRUE(agent->calls.isEmpty());
    EXPECT_TRUE(children->started.empty());
}

// Only the service's own process is said to run as the service: a backend
// started by hand holds the port while the unit file is there.
TEST_F(BackendManagerTest, AnotherBackendOnThePortIsNotCalledTheService) {
    writeFile(locations.unitPath, "[Service]\n");
    port->runAs(kShipped, 9);
    auto manager = makeManager();
    runTask(manager->ensure());
    // The mode follows from the installed unit file even though process 9 is not the service's;
    // the status text is what tells the two apart.
    EXPECT_EQ(manager->currentMode(), BackendMode::launchd);
    EXPECT_EQ(manager->statusText(),
              QStringLiteral("Running · version 1.2.0 · not the systemd user service, which is installed."));
    // Version and unit file stay as they were and the pid alone changes, so the new sentence can
    // come only from the check of the process.
    port->runAs(kShipped, kServicePid);
    runTask(manager->ensure());
    EXPECT_EQ(manager->statusText(),
              QStringLiteral("Running as a systemd user service · version 1.2.0 · starts when you log in."));
}

TEST_F(BackendManagerTest, ABackendWithoutVersionIsReplacedByTheService) {
    port->runAs(QStringLiteral("1.2.0+0123456789"), 9);
    // Without a version path there is no version to compare, and the manager replaces the backend
    // instead of keeping it.
    port->hasVersionPath = false;
    // The old backend goes away with the bootout; the new one has /version.
    agent->onCall = [this](const QString& call) {
        // The port has to fall silent during the bootout. If it still answered afterwards, the
        // manager would start nothing, as APortStillAnsweredAfterTheBootoutStartsNothing shows.
        if (call == u"bootout") port->running.reset();
        if (call == u"bootstrap") {
            port->hasVersionPath = true;
            port->runAs(kShipped, 77);
        }
    };
    // A copy of another version, which must be gone once the shipped one runs.
    QDir().mkpath(locations.installedFolder(QStringLiteral("1.1.0+old")));
    auto manager = makeManager();
    runTask(manager->ensure());
    EXPECT_EQ(agent->calls, (QStringList{"bootout", "bootstrap"}));
    EXPECT_EQ(manager->currentMode(), BackendMode::launchd);
    EXPECT_EQ(manager->statusText(),
              QStringLiteral("Running as a systemd user service · version 1.2.0 · starts when you log in."));
    EXPECT_TRUE(manager->hasLaunchAgent());
    EXPECT_TRUE(QFileInfo(locations.installedExecutable(kShipped)).isFile());
    // Hidden folders are listed too, because a leftover staging folder has a name that begins with
    // a dot.
    EXPECT_EQ(QDir(locations.runtimeDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{kShipped});
    const QString unit = QString::fromUtf8(readFile(locations.unitPath));
    EXPECT_TRUE(unit.contains(QStringLiteral("ExecStart=\"") + locations.installedExecutable(kShipped) + u'"'));
    EXPECT_TRUE(children->started.empty());
    // Each recorded change is the status text followed by the mode in brackets. The first comes
    // before the manager has settled on a mode, hence unknown.
    EXPECT_EQ(changes.front(), QStringLiteral("Starting the background helper… [unknown]"));
}

TEST_F(BackendManagerTest, WithTheHelperRemovedAndNothingAnsweringAChildStarts) {
    writeFile(locations.removedMarker, "Removed in Zivo Settings.\n");
    auto manager = makeManager();
    runTask(manager->ensure());
    ASSERT_EQ(children->started.size(), 1u);
    const auto& child = *children->started.front();
    EXPECT_EQ(child.program, locations.installedExecutable(kShipped));
    EXPECT_EQ(child.folder, QFileInfo(locations.installedExecutable(kShipped)).path());
    // The whole list is compared, so a variable added to the child's environment, or a changed
    // order, fails here.
    EXPECT_EQ(child.environment, (std::vector<std::pair<QString, QString>>{{"ZIVO_DATA_DIR", locations.supportDir},
                                                                           {"ZIVO_LOG_FILE", locations.logPath}}));
    // The child's raw output goes to the same file as its own log, which is where a last complaint
    // is looked for when it ends.
    EXPECT_EQ(child.outputLog, locations.logPath);
    EXPECT_EQ(manager->currentMode(), BackendMode::child);
    EXPECT_EQ(manager->statusText(), QStringLiteral("Running while Zivo is open · version 1.2.0."));
    EXPECT_EQ(manager->childPid(), child.pid);
    EXPECT_TRUE(agent->calls.isEmpty());
}

TEST_F(BackendManagerTest, AChildThatCannotStartEndsInTheSentence) {
    writeFile(locations.removedMarker, "x");
    // The launch itself fails here, unlike a child that starts and then ends; the manager is
    // offline for good as soon as ensure() returns. With no further try on its way, the absence
    // text must not suggest waiting a moment.
    children->failToStart = true;
    auto manager = makeManager();
    runTask(manager->ensure());
    EXPECT_EQ(manager->statusText(), QStringLiteral("The background helper could not start."));
    EXPECT_EQ(manager->currentMode(), BackendMode::offline);
    EXPECT_FALSE(manager->childPid());
    // Why is kept for the card and the conversation.
    ASSERT_TRUE(manager->lastError());
    EXPECT_TRUE(manager->lastError()->startsWith(u"cannot start ")) << manager->lastError()->toStdString();
    EXPECT_FALSE(manager->reach().absence.contains(u"Try again in a moment"));
}

TEST_F(BackendManagerTest, AFullDiskSaysWhereHowMuchRoomItNeedsAndStartsOnceThereIsRoom) {
    namespace fs = std::filesystem;
    // The shipped backend holds 2.5 MB: 3 MB are asked for.
    writeFile(locations.bundledDir + QStringLiteral("/lib/libbig.so"), QByteArray(2'500'000, 'x'));
    // These are captured by reference, so the test can change the disk while the manager waits:
    // full decides whether a copy fails, free is what the free-space question answers.
    bool full = true;
    std::uintmax_t free = 1000;
    int copies = 0;
    copyFolder = [&](const fs::path& from, const fs::path& to) {
        ++copies;
        if (!full) return supervision::copyFolder(from, to);
        // Half a copy, then no more room.
        fs::create_directories(to);
        writeFile(QString::fromStdString((to / "zivo-backend").string()), "#!/bin");
        // The error code is what counts: RuntimeCopy::executable() turns a full-disk code into
        // DiskFullError, which carries the size of the shipped folder, and passes other file
        // errors on as a failed copy.
        throw fs::filesystem_error("cannot write", to / "lib", std::error_code(ENOSPC, std::system_category()));
    };
    freeSpace = [&](const fs::path& folder) {
        // Room is asked for in the support folder, the one the user is told about, and not in the
        // runtime folder below it.
        EXPECT_EQ(QString::fromStdString(folder.string()), locations.supportDir);
        return std::optional<std::uintmax_t>(free);
    };
    auto manager = makeManager();
    runTask(manager->ensure());

    const QString sentence = QStringLiteral("Your disk is full: Zivo needs 3 MB in %1 to start its background helper.")
                                 .arg(locations.supportDir);
    EXPECT_EQ(manager->statusText(), sentence);
    EXPECT_EQ(manager->currentMode(), BackendMode::offline);
    EXPECT_EQ(manager->reach().absence,
              QStringLiteral("The background helper isn’t running, so nothing was done. ") + sentence);
    EXPECT_TRUE(children->started.empty());
    // Hidden entries are included so that the half copy in the dot-named staging folder would be
    // seen if it had stayed.
    EXPECT_EQ(QDir(locations.runtimeDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());

    // No copy is tried while the disk has less room than the copy needs.
    const int tried = copies;
    // The condition is never true, so this just lets events run for 100 ms. With 1000 bytes free,
    // roomAgain() goes back to sleep before it reaches the copy.
    testing::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(copies, tried);

    // Both have to change. With more room reported but the copy still failing, roomAgain() would
    // catch the DiskFullError and keep waiting.
    free = 10'000'000;
    full = false;
    ASSERT_TRUE(testing::waitUntil([&] { return manager->reach().serving; }));
    EXPECT_FALSE(manager->diskFull());
    EXPECT_TRUE(QFileInfo::exists(locations.installedExecutable(kShipped)));
    EXPECT_FALSE(QFileInfo::exists(locations.stagingFolder(kShipped)));
}

TEST_F(BackendManagerTest, AChildThatEndsByItselfIsStartedAgainTheSameWay) {
    writeFile(locations.removedMarker, "x");
    auto manager = makeManager();
    runTask(manager->ensure());
    ASSERT_EQ(children->started.size(), 1u);
    // Drops the changes of the first start, so the list compared below holds just those of the
    // restart.
    changes.clear();
    children->end(*children->started.front());
    ASSERT_TRUE(testing::waitUntil([&] { return manager->currentMode() == BackendMode::child; }));
    ASSERT_EQ(children->started.size(), 2u);
    const auto& first = *children->started.front();
    const auto& second = *children->started.back();
    EXPECT_EQ(second.program, first.program);
    EXPECT_EQ(second.folder, first.folder);
    EXPECT_EQ(second.environment, first.environment);
    EXPECT_EQ(manager->childPid(), second.pid);
    EXPECT_EQ(changes, (QStringList{"Restarting the background helper… [offline]",
                                    "Running while Zivo is open · version 1.2.0. [child]"}));

    // Ends the app asks for start nothing again.
    runTask(manager->restart());
    // Three children are expected: the first, its automatic replacement and the one restart()
    // made. Events are drained after dispose() so that a wrongly planned fourth start would have
    // its chance to show.
    manager->dispose();
    testing::drainEvents();
    EXPECT_EQ(children->started.size(), 3u);
}

TEST_F(BackendManagerTest, AChildThatEndsAtOnceIsTriedFiveTimesWithGrowingWaitsUntilRestartIsPressed) {
    writeFile(locations.removedMarker, "x");
    childAnswers = false;
    children->endAtOnce = true;
    std::vector<WaitClock::Duration> startedAt;
    // The fixture's own handler is kept and called at the end of the new one, as replacing it
    // outright would lose its reaction to starts and ends.
    const auto told = children->onChange;
    children->onChange = [&, told](const platform::FakeChildLauncher::Record& child) {
        // The handler hears of ends as well as starts; a record with none of the three flags set
        // is a start.
        if (!child.stopped && !child.terminated && !child.ended) startedAt.push_back(clock.now());
        told(child);
    };
    auto manager = makeManager();
    runTask(manager->ensure());
    const QString gaveUp = QStringLiteral("The background helper could not start. [offline]");
    ASSERT_TRUE(testing::waitUntil([&] { return changes.contains(gaveUp); }));
    ASSERT_EQ(startedAt.size(), 5u);
    for (std::size_t i = 1; i < startedAt.size(); ++i) {
        SCOPED_TRACE(i);
        // The least wait doubles: 1 << 0 is 1 second before the second start, then 2, 4 and 1 << 3
        // = 8 seconds before the fifth. Times are read from the fixture's clock, and a longer wait
        // is allowed.
        EXPECT_GE(startedAt[i] - startedAt[i - 1], std::chrono::seconds(1 << (i - 1)));
    }
    // Five starts have four restarts between them, and the final sentence comes once, after the
    // last try.
    EXPECT_EQ(changes.count(QStringLiteral("Restarting the background helper… [offline]")), 4);
    EXPECT_EQ(changes.count(gaveUp), 1);
    EXPECT_EQ(changes.back(), gaveUp);

    // The keys card's Restart tries again, with every try.
    childAnswers = true;
    children->endAtOnce = false;
    runTask(manager->restart());
    EXPECT_EQ(startedAt.size(), 6u);
    EXPECT_EQ(manager->currentMode(), BackendMode::child);
}

TEST_F(BackendManagerTest, AChildThatKeepsEndingLeavesItsLastLineAndNoPromiseOfAMoment) {
    writeFile(locations.removedMarker, "x");
    childAnswers = false;
    children->endAtOnce = true;
    // Each child writes its complaint to the log it was given, as it ends.
    const auto told = children->onChange;
    children->onChange = [&, told](const platform::FakeChildLauncher::Record& child) {
        // The line is written before the end is passed on below, so it is already in the log when
        // the manager hears that the child is gone.
        if (child.ended) {
            QFile log(child.outputLog);
            ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Append));
            // The text ends in a blank line and begins with an ordinary one, so the test also
            // shows that the last line with content is taken, not the first or the empty one.
            log.write("Zivo backend 1.2.0 starting\nzivo-backend: cannot open the data folder: disk I/O error\n\n");
        }
        told(child);
    };
    auto manager = makeManager();
    // Before the first ensure() nothing has failed yet, so the hopeful wording applies.
    EXPECT_TRUE(manager->reach().absence.endsWith(u"Try again in a moment."));
    runTask(manager->ensure());
    EXPECT_EQ(children->started.front()->outputLog, locations.logPath);
    // The reason is known after the first failed try already, while the further tries are still to
    // come.
    ASSERT_TRUE(manager->lastError());
    EXPECT_EQ(*manager->lastError(), QStringLiteral("zivo-backend: cannot open the data folder: disk I/O error"));
    // While it tries again a moment may help.
    EXPECT_EQ(manager->reach().absence,
              QStringLiteral("The background helper isn’t running right now, so nothing was done. Try again in a "
                             "moment."));
    // Once the last try has failed, the absence text gives up the hint to wait and quotes the log
    // line instead.
    ASSERT_TRUE(testing::waitUntil(
        [&] { return manager->statusText() == QStringLiteral("The background helper could not start."); }));
    const BackendReach reach = manager->reach();
    EXPECT_FALSE(reach.serving);
    // A refusal is for a port held by someone else's backend; here nothing answers, so only the
    // absence text is filled.
    EXPECT_FALSE(reach.refusal);
    EXPECT_EQ(reach.absence,
              QStringLiteral("The background helper isn’t running, so nothing was done. It stopped with: "
                             "“zivo-backend: cannot open the data folder: disk I/O error”. See “API keys & "
                             "background helper” in the Voice room."));

    // A child that answers clears it.
    childAnswers = true;
    children->endAtOnce = false;
    runTask(manager->restart());
    EXPECT_FALSE(manager->lastError());
    EXPECT_TRUE(manager->reach().serving);
}

TEST_F(BackendManagerTest, ABackendFoundRunningThatEndsIsReplacedByAChild) {
    port->runAs(kShipped, 9);
    auto manager = makeManager();
    runTask(manager->ensure());
    ASSERT_EQ(manager->currentMode(), BackendMode::external);
    EXPECT_TRUE(manager->reach().serving);
    // The manager did not start process 9, so the watch on its pid is how it learns of the end.
    ASSERT_TRUE(endWatch->watching(9));

    // The port is emptied before the end is announced. If it still answered, the manager would
    // keep what it finds there, as the next test shows.
    port->running.reset();
    endWatch->end(9);
    ASSERT_TRUE(testing::waitUntil([&] { return manager->currentMode() == BackendMode::child; }))
        << manager->statusText().toStdString();
    ASSERT_EQ(children->started.size(), 1u);
    EXPECT_EQ(manager->childPid(), children->started.front()->pid);
    EXPECT_FALSE(endWatch->watching(9));
    EXPECT_TRUE(changes.contains(QStringLiteral("Restarting the background helper… [offline]")));
    manager->dispose();
}

TEST_F(BackendManagerTest, ABackendFoundRunningThatIsBackAtOnceIsKeptAndWatchedAgain) {
    port->runAs(kShipped, 9);
    auto manager = makeManager();
    runTask(manager->ensure());
    // The successor answers before the end of process 9 is told, so the look at the port finds it
    // and no child is started.
    port->runAs(kShipped, 10);  // its service manager started it again
    endWatch->end(9);
    // The new watch is what to wait for: the mode is external before and after, and would not show
    // that the change has been handled.
    ASSERT_TRUE(testing::waitUntil([&] { return endWatch->watching(10); }));
    EXPECT_EQ(manager->currentMode(), BackendMode::external);
    EXPECT_TRUE(children->started.empty());
}

TEST_F(BackendManagerTest, ADataProblemIsShownAndMovingTheFileAsideChecksAgain) {
    port->runAs(kShipped, 9);
    (*port->running)["data_problem"] = {{"message", "Zivo’s database is damaged."},
                                        {"file", "/d/zivo.sqlite3"},
                                        {"cause", "damaged"},
                                        {"can_move_aside", true}};
    auto manager = makeManager();
    runTask(manager->ensure());
    ASSERT_TRUE(manager->dataProblem());
    EXPECT_EQ(manager->dataProblem()->message, QStringLiteral("Zivo’s database is damaged."));
    EXPECT_TRUE(manager->dataProblem()->canMoveAside);
    // The backend answers, yet it does not count as serving while its data has a problem.
    EXPECT_FALSE(manager->reach().serving);

    // On a refusal the backend's own sentence is handed back and the problem stays on show.
    port->posts[QStringLiteral("/data/move-aside")] = {409, Json{{"error", "Close the other program first."}}};
    EXPECT_EQ(runTask(manager->moveAside()), QStringLiteral("Close the other program first."));
    EXPECT_TRUE(manager->dataProblem());

    port->posts[QStringLiteral("/data/move-aside")] = {200, Json{{"moved_to", "/d/zivo.sqlite3.damaged-1"}}};
    // The backend's next report must be free of the problem too, since moveAside() asks again
    // after a success and takes the problem's state from that answer.
    port->running->erase("data_problem");
    EXPECT_EQ(runTask(manager->moveAside()),
              QStringLiteral("Moved the old file to /d/zivo.sqlite3.damaged-1. Zivo started fresh."));
    EXPECT_FALSE(manager->dataProblem());
    EXPECT_TRUE(manager->reach().serving);
    EXPECT_TRUE(port->paths.contains(QStringLiteral("POST /data/move-aside")));
}

TEST_F(BackendManagerTest, WhenEveryBootstrapFailsTheServiceGoesAndAChildRuns) {
    agent->bootstrapSucceeds = false;
    auto manager = makeManager();
    runTask(manager->ensure());
    // One bootout clears the way, five bootstraps fail, and a last bootout takes the service down
    // again. The unit file goes with it, and a child runs although no marker was written.
    EXPECT_EQ(agent->calls,
              (QStringList{"bootout", "bootstrap", "bootstrap", "bootstrap", "bootstrap", "bootstrap", "bootout"}));
    EXPECT_FALSE(manager->hasLaunchAgent());
    EXPECT_EQ(manager->currentMode(), BackendMode::child);
    EXPECT_EQ(children->started.size(), 1u);
}

TEST_F(BackendManagerTest, WithoutAServiceManagerNoBootstrapIsTried) {
    agent->answers = false;
    auto manager = makeManager();
    runTask(manager->ensure());
    // The same path as with failing bootstraps, without the five tries: the bootout before the
    // install and the one that undoes it.
    EXPECT_EQ(agent->calls, (QStringList{"bootout", "bootout"}));
    EXPECT_FALSE(manager->hasLaunchAgent());
    EXPECT_EQ(manager->currentMode(), BackendMode::child);
}

TEST_F(BackendManagerTest, APortStillAnsweredAfterTheBootoutStartsNothing) {
    // This backend has another version and survives the bootout, so the port never becomes free.
    port->runAs(QStringLiteral("1.0.0+elsewhere"), 12);
    auto manager = makeManager();
    runTask(manager->ensure());
    EXPECT_EQ(manager->statusText(),
              QStringLiteral("Another Zivo backend is using port 8766. Quit it, then reopen Zivo."));
    EXPECT_EQ(manager->currentMode(), BackendMode::external);
    // No bootstrap follows, because a new service could not take the port.
    EXPECT_EQ(agent->calls, QStringList{"bootout"});
    EXPECT_TRUE(children->started.empty());
    EXPECT_TRUE(manager->hasLaunchAgent());  // written in that run, and left
    // The app sends it nothing: each request gets the sentence instead.
    const BackendReach reach = manager->reach();
    // The refusal is set here, where the absence text would be wrong: a backend does answer, but
    // not one the app may use.
    EXPECT_FALSE(reach.serving);
    EXPECT_EQ(reach.refusal, manager->statusText());
    // A foreign backend is not watched, so its end does not set off a restart.
    EXPECT_FALSE(endWatch->watching(12));
}

TEST_F(BackendManagerTest, AListenerOfAnotherUserIsNeverAsked) {
    // The argument makes user id 0 the owner of the port's listener.
    auto manager = makeManager(0u);
    port->runAs(kShipped, 3);
    runTask(manager->ensure());
    // Not even the version is requested: the owner is checked before anything is sent.
    EXPECT_TRUE(port->paths.isEmpty());
    EXPECT_TRUE(manager->portHeldByAnotherUser());
    EXPECT_EQ(manager->currentMode(), BackendMode::external);
    EXPECT_TRUE(manager->statusText().startsWith(QStringLiteral("Another Zivo backend is using port 8766.")));
    EXPECT_TRUE(agent->calls.isEmpty());
    EXPECT_TRUE(children->started.empty());
}

TEST_F(BackendManagerTest, ASecondEnsureWhileTheFirstRunsSharesIt) {
    auto manager = makeManager();
    int done = 0;
    // The manager and the counter are parameters, not captures, so they are kept in the
    // coroutine's own frame across the suspension.
    const auto wait = [](std::shared_ptr<BackendManager> m, int* count) -> QCoro::Task<void> {
        co_await m->ensure();
        ++*count;
    };
    auto first = wait(manager, &done);
    // A QCoro task runs at once up to its first suspension, so the first ensure() is already under
    // way when the second is called. The second joins it, which leaves one bootstrap and one
    // starting message for two callers.
    auto second = wait(manager, &done);
    ASSERT_TRUE(testing::waitUntil([&] { return done == 2; }));
    EXPECT_EQ(agent->calls.count(QStringLiteral("bootstrap")), 1);
    EXPECT_EQ(changes.count(QStringLiteral("Starting the background helper… [unknown]")), 1);
}

TEST_F(BackendManagerTest, UninstallLeavesTheMarkerAndRunsAChild) {
    auto manager = makeManager();
    runTask(manager->ensure());
    ASSERT_EQ(manager->currentMode(), BackendMode::launchd);
    ASSERT_TRUE(endWatch->watching(kServicePid));
    runTask(manager->uninstallHelper());
    // The service's backend ended by the app's own hand: not replaced twice.
    EXPECT_FALSE(endWatch->watching(kServicePid));
    EXPECT_EQ(children->started.size(), 1u);
    EXPECT_FALSE(manager->hasLaunchAgent());
    EXPECT_EQ(readFile(locations.removedMarker), QByteArray("Removed in Zivo Settings.\n"));
    EXPECT_EQ(manager->currentMode(), BackendMode::child);
    // The sentence about the removal replaces the usual one for a child, though the mode is the
    // same.
    EXPECT_EQ(manager->statusText(), QStringLiteral("Removed. Zivo runs its helper only while it’s open."));
    // The copy must outlive the service, because the child runs from it.
    EXPECT_TRUE(QFileInfo::exists(locations.installedExecutable(kShipped)));
    // Installing again deletes the marker.
    runTask(manager->install());
    EXPECT_FALSE(manager->helperRemoved());
    EXPECT_EQ(manager->currentMode(), BackendMode::launchd);
    // The child is stopped when the service takes over, as both would need the same port.
    EXPECT_TRUE(children->started.front()->stopped);
}

TEST_F(BackendManagerTest, SavingKeysWritesAnOwnerOnlyFileAndRestarts) {
    writeFile(locations.removedMarker, "x");
    auto manager = makeManager();
    runTask(manager->ensure());
    // The file gets an unrelated line, which has to survive the save, and next a mode that others
    // can read, which the save has to narrow.
    writeFile(locations.envPath, "OPENAI_MODEL=gpt\n");
    ::chmod(QFile::encodeName(locations.envPath).constData(), 0644);
    // Values are trimmed, so "  sk-1 " is stored as sk-1, and an empty value is skipped: no line
    // is written for the second key.
    runTask(manager->saveKeys({{kOpenAiKeyName, QStringLiteral("  sk-1 ")}, {kElevenLabsKeyName, QString()}}));
    EXPECT_EQ(readFile(locations.envPath), QByteArray("OPENAI_MODEL=gpt\nOPENAI_API_KEY=sk-1\n"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(locations.envPath).constData(), &info), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(manager->savedKeys().openai);
    EXPECT_FALSE(manager->savedKeys().elevenlabs);
    ASSERT_EQ(children->started.size(), 2u);  // the child was started again
    EXPECT_TRUE(children->started.front()->stopped);

    runTask(manager->removeKeys({kOpenAiKeyName}));
    EXPECT_EQ(readFile(locations.envPath), QByteArray("OPENAI_MODEL=gpt\n"));
    // Removing a key restarts as well: one child from ensure(), one from the save and one from the
    // removal.
    EXPECT_EQ(children->started.size(), 3u);
}

TEST_F(BackendManagerTest, SavingOnlyEmptyKeysLeavesTheFileAndStillRestarts) {
    auto manager = makeManager();
    runTask(manager->ensure());
    // Spaces trim to nothing, so neither key has a value and the file is not even created.
    runTask(manager->saveKeys({{kOpenAiKeyName, QStringLiteral("  ")}, {kElevenLabsKeyName, QString()}}));
    EXPECT_FALSE(QFileInfo::exists(locations.envPath));
    // No marker was written in this test, so the backend runs as the service and is restarted
    // through the agent, not as a child.
    EXPECT_EQ(agent->calls.last(), QStringLiteral("kickstart"));
}

TEST_F(BackendManagerTest, AKeyWithALineBreakIsRefusedAndTheFileStays) {
    auto manager = makeManager();
    writeFile(locations.envPath, "OPENAI_API_KEY=old\n");
    // Written as it is, the value would put a second line into the file and so set OPENAI_MODEL as
    // well.
    EXPECT_THROW(runTask(manager->saveKeys({{kOpenAiKeyName, QStringLiteral("sk\nOPENAI_MODEL=evil")}})),
                 std::invalid_argument);
    EXPECT_EQ(readFile(locations.envPath), QByteArray("OPENAI_API_KEY=old\n"));
    // The exception leaves saveKeys() before the restart, so the running backend is left alone
    // too.
    EXPECT_FALSE(changes.contains(QStringLiteral("Restarting the background helper… [unknown]")));
}

TEST_F(BackendManagerTest, AKeyFileThatIsAFifoIsRefusedWithoutWaitingAndLeftAlone) {
    auto manager = makeManager();
    QDir().mkpath(QFileInfo(locations.envPath).absolutePath());
    // An ordinary open for reading would block on a fifo until some process opened it for writing.
    // Both calls below have to return without that.
    ASSERT_EQ(::mkfifo(QFile::encodeName(locations.envPath).constData(), 0600), 0);
    EXPECT_FALSE(manager->savedKeys().openai);
    EXPECT_THROW(runTask(manager->saveKeys({{kOpenAiKeyName, QStringLiteral("sk-1")}})), platform::EnvFileRefused);
    struct stat info {};
    // lstat looks at the path itself, so this shows that the fifo was not replaced by a regular
    // file or a link.
    ASSERT_EQ(::lstat(QFile::encodeName(locations.envPath).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(BackendManagerTest, DisposeTerminatesTheChildWithoutWaitingAndStopsNotifying) {
    writeFile(locations.removedMarker, "x");
    auto manager = makeManager();
    runTask(manager->ensure());
    const qsizetype heard = changes.size();
    manager->dispose();
    ASSERT_EQ(children->started.size(), 1u);
    // Terminated and stopped are recorded apart: closing the app only sends the child its end,
    // while a restart or an install stops it.
    EXPECT_TRUE(children->started.front()->terminated);
    EXPECT_FALSE(children->started.front()->stopped);
    // After dispose() a restart is still allowed to be called, but it must reach no listener, so
    // the count of changes stays as it was.
    runTask(manager->restart());
    EXPECT_EQ(changes.size(), heard);
}

}  // namespace
}  // namespace zivo::supervision
