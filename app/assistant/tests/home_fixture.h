#pragma once

// The home model on fakes for the tests of its actions and backend work: a
// scripted backend, a scripted host, the real reminder services in memory,
// and fakes of the memory and mail controllers, all on one fixed clock.

#include "app/assistant/home_model.h"
#include "app/assistant/tests/controller_fakes.h"
#include "app/assistant/tests/turn_fakes.h"
#include "app/reminders/testing/in_memory_reminders.h"
#include "testing/assistant/scripted_backend.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

namespace zivo::assistant {

// Tuesday 10 March 2026, 16:58 in the test's zone.
inline LocalDateTime homeNow() {
    return *LocalDateTime::parse(u"2026-03-10T16:58:00");
}

// The application object comes before every member that needs it.
struct WithQtApplication {
    WithQtApplication() { zivo::testing::ensureQtApp(); }
};

class HomeTest : public ::testing::Test {
protected:
    HomeTest() {
        model = std::make_unique<HomeModel>(HomeModel::Ports{client, host, host, native, *clock, timers,
                                                             reminders.services(), world, world, memory, mail, world});
        QObject::connect(model.get(), &HomeModel::roomRequested, [this](const QString& room) { rooms.append(room); });
    }
    // Disposing closes the client; the work still waiting on it (the status
    // refresh after a turn) then ends on the event loop, not with the test.
    ~HomeTest() override {
        model->dispose();
        zivo::testing::drainEvents();
    }

    template <typename T>
    T run(QCoro::Task<T> task) {
        return zivo::testing::runTask(std::move(task), std::chrono::seconds(10));
    }
    void run(QCoro::Task<void> task) { zivo::testing::runTask(std::move(task), std::chrono::seconds(10)); }
    const HomeState& state() const { return model->state(); }
    static Json outcome(bool success, const char* message) { return Json{{"success", success}, {"message", message}}; }

    WithQtApplication app;
    zivo::testing::ScriptedBackend backend;
    BackendClient client{QUrl(backend.base())};
    FakeHost host;
    // `zivo/native`: the login item.
    FakeHost native;
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(homeNow());
    platform::FakeTimerSource timers;
    FakeWorld world;
    FakeMemory memory;
    FakeMail mail;
    zivo::testing::InMemoryReminders reminders{clock};
    std::unique_ptr<HomeModel> model;
    QStringList rooms;
};

}  // namespace zivo::assistant
