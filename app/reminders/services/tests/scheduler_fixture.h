/*
 * Builds the objects the scheduler tests run on: a store over a fake backend, a gateway over an
 * in-memory plugin, and the scheduler on top of both. One clock is shared by the store, the
 * plugin's idea of now and the timers, and the timers also set it, so advancing them moves the
 * time for everything. SetUp wires the parts from the bottom up and collects the scheduler's
 * published events in a list. Tests then run an operation to its end and look at the store, the
 * plugin and that list.
 */
#pragma once

#include "app/documents/tests/fake_storage_backend.h"
#include "app/reminders/plan/notification_slots.h"
#include "app/reminders/services/local_notifications_gateway.h"
#include "app/reminders/services/zivo_scheduler.h"
#include "testing/qt/qt_test_support.h"

#include "platform/notifications/in_memory_notifications_plugin.h"
#include "testing/qt/fake_timer_source.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace zivo::testing {

using namespace zivo::reminders;

// The parse result is dereferenced unchecked, so the text must be a valid local date-time, with or
// without seconds.
inline LocalDateTime at(const char* text) {
    return *LocalDateTime::parse(QString::fromLatin1(text));
}

// A scheduler over a store in memory, the in-memory notification service and
// fake timers, all on one fixed clock (2026-03-10 09:00, a Tuesday).
class SchedulerFixture : public ::testing::Test {
public:
    static Reminder reminder(const char* id, const char* due, Repeat repeat = Repeat::none()) {
        return Reminder(QString::fromLatin1(id), QStringLiteral("Call mum"), QString(), at(due), std::move(repeat),
                        at("2026-03-01T08:00"));
    }

    // Tests compare this text whole with what the scheduler sends, so key order and spacing count.
    // For ("a", 2, "nudge") it gives {"reminderId":"a","nudgeLevel":2,"kind":"nudge"}.
    static QString payloadFor(const char* id, int level, const char* kind) {
        return QStringLiteral(R"({"reminderId":"%1","nudgeLevel":%2,"kind":"%3"})")
            .arg(QString::fromLatin1(id))
            .arg(level)
            .arg(QString::fromLatin1(kind));
    }

protected:
    void SetUp() override {
        ensureQtApp();
        auto fake = std::make_unique<FakeStorageBackend>();
        // Taken before the move on the next line, since ownership goes to open(); tests read the
        // written document through it.
        backend = fake.get();
        store = runTask(documents::ZivoStore::open(std::move(fake), clock));
        LocalNotificationsGateway::Options options;
        options.attachmentFolder = pictures.path() + QStringLiteral("/pictures");
        gateway = std::make_unique<LocalNotificationsGateway>(plugin, options);
        scheduler = makeScheduler(*gateway);
        scheduler->events().listen([this](const ReminderEvent& e) { events.push_back(e); });
    }

    // The picker gives index 0 every time, which keeps the notification wording predictable. A
    // second scheduler made here shares the store and timers with the fixture's own.
    std::unique_ptr<ZivoScheduler> makeScheduler(NotificationGateway& g, bool foregroundTimer = true) {
        return std::make_unique<ZivoScheduler>(*store, g, &timers, foregroundTimer,
                                               BuddyLines([](std::size_t) { return std::size_t{0}; }));
    }

    // Puts reminders in the store without scheduling anything.
    void seed(const QList<Reminder>& reminders) {
        runTask(store->reminders().upsertAll(reminders));
        plugin.clearCalls();
    }

    Reminder stored(const char* id) const { return *store->reminders().byId(QString::fromLatin1(id)); }

    static int base(const char* id) { return notification_slots::baseFor(QString::fromLatin1(id)); }

    // Slots (id - base) of the notifications pending in the service for `id`.
    std::vector<int> pendingSlots(const char* id) const {
        std::vector<int> found;
        for (const auto& [nid, pending] : plugin.pending()) {
            const int slot = nid - base(id);
            // A reminder owns eleven consecutive ids, slots 0 to 10; ids outside that range belong
            // to other reminders.
            if (slot >= 0 && slot <= 10) found.push_back(slot);
        }
        return found;
    }

    QDateTime wallNow() const {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock->nowInstant().time_since_epoch());
        return QDateTime::fromMSecsSinceEpoch(ms.count());
    }

    // Members are destroyed in reverse order, so the scheduler goes before the timers, gateway,
    // plugin and store it was given, and the clock goes after them.
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(at("2026-03-10T09:00"));
    FakeStorageBackend* backend = nullptr;
    std::unique_ptr<documents::ZivoStore> store;
    platform::InMemoryNotificationsPlugin plugin{[this] { return wallNow(); }};
    QTemporaryDir pictures;
    std::unique_ptr<LocalNotificationsGateway> gateway;
    // The timers run on the fixture's clock.
    platform::FakeTimerSource timers{{[this] { return clock->nowInstant().time_since_epoch(); },
                                      [this](std::chrono::microseconds time) { clock->set(Instant{time}); }}};
    std::unique_ptr<ZivoScheduler> scheduler;
    std::vector<ReminderEvent> events;
};

}  // namespace zivo::testing
