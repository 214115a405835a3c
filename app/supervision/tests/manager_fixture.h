/*
 * Gives manager tests a whole world to run in without real processes or a real port. The fake
 * port's running answer is the state in the middle: hooks on the fake agent and the fake child
 * launcher set or clear it, and the manager sees it through the probe. Tests adjust the fixture's
 * members, build a manager and then read the recorded changes and paths.
 */
#pragma once

#include "app/supervision/backend_manager.h"
#include "app/supervision/folder_copy.h"
#include "platform/launch_agent/doubles/fake_child_launcher.h"
#include "platform/launch_agent/doubles/fake_process_end_watch.h"
#include "platform/launch_agent/doubles/in_memory_launch_agent.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

namespace zivo::supervision {

// What the port answers: nothing, or a backend with its /version answer (a
// backend too old to have /version answers 404 there).
class FakeBackendPort final : public BackendProbe {
public:
    // The /version answer of whoever holds the port; empty means that a get finds nothing there.
    std::optional<Json> running;
    bool hasVersionPath = true;
    // Every request in order, with posts marked by a leading POST, so tests can check what was
    // asked and when.
    QStringList paths;

    // The version is the part before the plus sign: 1.2.0+0123456789 gives version 1.2.0 and the
    // whole text as full. The pid is what the fixture's hooks later use to tell whose answer this
    // is.
    void runAs(const QString& full, qint64 pid) {
        running = Json{{"version", full.section(u'+', 0, 0).toStdString()}, {"full", full.toStdString()}, {"pid", pid}};
    }

    QCoro::Task<std::optional<Json>> get(QString path, std::chrono::milliseconds) override {
        paths.push_back(path);
        if (!running) co_return std::nullopt;
        if (path == u"/version") co_return hasVersionPath ? *running : Json{{"_status", 404}};
        co_return Json{{"ai", false}};
    }

    // What a POST answers, by path; nothing answers any other.
    std::map<QString, ProbeAnswer> posts;
    // This does not look at running: a path listed in posts answers even when a get would find
    // nothing.
    QCoro::Task<ProbeAnswer> post(QString path, std::chrono::milliseconds) override {
        paths.push_back(QStringLiteral("POST ") + path);
        const auto it = posts.find(path);
        co_return it != posts.end() ? it->second : ProbeAnswer{};
    }
};

inline const QString kShipped = QStringLiteral("1.2.0+0123456789");
// The process the service manager runs as the backend service.
inline constexpr qint64 kServicePid = 77;

// A manager over a temporary home and bundle, the in-memory agent, children
// that never run and a port the test plays; its clock runs a thousand times
// fast, so the ten- and twenty-second limits and the waits between restarts
// pass in moments.
class ManagerFixture : public ::testing::Test {
protected:
    ManagerFixture() {
        const QString resources = root.path() + QStringLiteral("/bundle/Resources");
        QDir().mkpath(resources + QStringLiteral("/backend/zivo-backend"));
        writeFile(resources + QStringLiteral("/backend/zivo-backend/zivo-backend"), "#!/bin/sh\n");
        writeFile(resources + QStringLiteral("/backend/VERSION"), kShipped.toUtf8() + "\n");
        // The bundle path handed over here is the one filled just above, with an executable and a
        // VERSION file.
        locations = BackendLocations::of({root.path() + QStringLiteral("/home"), {}, {}, {}, resources});
        // A bootstrap that succeeds starts the service's backend; a bootout
        // ends it.
        agent->onCall = [this](const QString& call) {
            if (call == u"bootstrap" && agent->bootstrapSucceeds) port->runAs(serviceVersion, kServicePid);
            // Comparing the pid keeps a bootout from silencing a child that holds the port by
            // then.
            if (call == u"bootout" && port->running && port->running->value("pid", 0) == kServicePid)
                port->running.reset();
        };
        children->onChange = [this](const platform::FakeChildLauncher::Record& child) {
            if (child.stopped || child.terminated || child.ended) {
                // Only the child that is answering clears the port, so the late end of an older
                // child leaves a newer one's answer in place.
                if (port->running && port->running->value("pid", qint64(0)) == child.pid) port->running.reset();
            } else if (childAnswers) {
                port->runAs(kShipped, child.pid);
            }
        };
    }

    // The parts are gathered at this call, so a test that replaces copyFolder, freeSpace or clock
    // must do it first. The agent, children and port are shared pointers and can still be changed
    // afterwards. The listener given here is reported for whichever port is asked about.
    std::shared_ptr<BackendManager> makeManager(std::optional<unsigned> listener = std::nullopt) {
        BackendManager::Parts parts{locations,
                                    BackendAddress{},
                                    agent,
                                    children,
                                    port,
                                    clock,
                                    [listener](int) { return listener; },
                                    1000,
                                    [](qint64 pid) { return pid == kServicePid; },
                                    endWatch,
                                    copyFolder,
                                    freeSpace};
        auto made = std::make_shared<BackendManager>(std::move(parts));
        // The listener holds a raw pointer because a shared one, stored in the manager itself,
        // would keep the manager alive for good.
        made->addListener([this, raw = made.get()] {
            changes.push_back(raw->statusText() + QStringLiteral(" [") + kBackendModeNames.name(raw->currentMode()) +
                              u']');
        });
        return made;
    }

    // ASSERT_TRUE returns from the function it stands in, so it needs a void one; a failed open
    // ends this helper but not its caller.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A file that cannot be opened reads as empty, the same as one without content.
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared first, so it is destroyed last and the folder outlives the other members.
    QTemporaryDir root;
    BackendLocations locations;
    std::shared_ptr<platform::InMemoryLaunchAgent> agent = std::make_shared<platform::InMemoryLaunchAgent>();
    std::shared_ptr<platform::FakeChildLauncher> children = std::make_shared<platform::FakeChildLauncher>();
    std::shared_ptr<FakeBackendPort> port = std::make_shared<FakeBackendPort>();
    std::shared_ptr<platform::FakeProcessEndWatch> endWatch = std::make_shared<platform::FakeProcessEndWatch>();
    WaitClock clock{1000};
    // The qualified name is needed because the member hides the function of the same name.
    std::function<void(const std::filesystem::path&, const std::filesystem::path&)> copyFolder =
        &supervision::copyFolder;
    std::function<std::optional<std::uintmax_t>(const std::filesystem::path&)> freeSpace = &freeSpaceIn;
    // Read at each successful bootstrap, so a change takes effect at the next one.
    QString serviceVersion = kShipped;
    // When false, a started child runs but the port stays as it was, which plays a child that
    // never answers.
    bool childAnswers = true;
    QStringList changes;
};

}  // namespace zivo::supervision
