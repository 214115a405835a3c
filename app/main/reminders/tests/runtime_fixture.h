#pragma once

#include "app/base/async_latch.h"
#include "app/delivery/delivery_lines.h"
#include "app/delivery/reminder_delivery_controller.h"
#include "app/delivery/zivo_delivery_scheduler.h"
#include "app/desktop/native_bridge.h"
#include "app/desktop/tests/fake_native_host.h"
#include "app/documents/zivo_store.h"
#include "app/main/reminders/reminder_delivery.h"
#include "app/main/reminders/zivo_services.h"
#include "app/reminders/services/local_notifications_gateway.h"
#include "app/reminders/services/zivo_scheduler.h"
#include "app/voice/testing/silent_dictation.h"
#include "platform/notifications/in_memory_notifications_plugin.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zivo::reminders::testing {

using namespace zivo::reminders;
using zivo::testing::runTask;

// `text` must be a valid local time such as 2026-03-10T09:00, as the parse result is dereferenced
// unchecked.
inline LocalDateTime at(const char* text) {
    return *LocalDateTime::parse(QString::fromLatin1(text));
}

// The title comes from the id, so `snoozed` gives "Reminder snoozed", which tests can compare
// with.
inline Reminder reminder(const QString& id, LocalDateTime due) {
    return Reminder(id, QStringLiteral("Reminder ") + id, QString(), due, Repeat::none(), at("2026-03-01T08:00"));
}

// The reminders document in memory; reads are counted, and writes can be
// held until the test lets them finish.
class CountingStorage final : public documents::StorageBackend {
public:
    explicit CountingStorage(std::optional<QString> document = std::nullopt) : document(std::move(document)) {}

    // The last text written, or what the test began with. Starting from none, it has a value only
    // once a write has succeeded.
    std::optional<QString> document;
    int reads = 0;
    bool holdWrites = false;
    // Every write fails with this while it is set.
    std::optional<documents::SaveFailure> failWrites;

    QCoro::Task<std::optional<QString>> read() override {
        ++reads;
        std::optional<QString> copy = document;
        co_return copy;
    }
    QCoro::Task<void> write(QString text) override {
        // The gate is shared between this coroutine and `held_`, so it lives until the write has
        // passed it even after the list is gone.
        if (holdWrites) {
            auto gate = std::make_shared<AsyncLatch>();
            held_.push_back(gate);
            co_await gate->wait();
        }
        // Looked at after the hold, so a held write fails if this is set by the time it is
        // released. A failed write leaves `document` as it was.
        if (failWrites) throw documents::StorageError(*failWrites);
        document = text;
    }
    QCoro::Task<QString> keepAside(QString kind, QString) override { co_return kind; }
    QCoro::Task<std::optional<QString>> readHeld() override { co_return std::nullopt; }
    QCoro::Task<QString> writeHeld(QString) override { co_return QString(); }
    QCoro::Task<void> removeHeld() override { co_return; }

    // Clears the flag first, so new writes pass, and moves the list out before opening the gates,
    // so a write that resumes at once cannot disturb the loop.
    void releaseWrites() {
        holdWrites = false;
        auto held = std::move(held_);
        for (auto& gate : held) gate->open();
    }

private:
    std::vector<std::shared_ptr<AsyncLatch>> held_;
};

// What the delivery was asked to do, in order.
struct DeliveryLog {
    std::vector<QString> preRolls;
    int starts = 0;
    int resumes = 0;
    std::vector<ReminderEvent> events;
};

// Records what the runtime asks of the delivery. Its controller, which the
// desktop views stand in, is never started; it needs the services and a clock.
class RecordingDelivery final : public ReminderDelivery {
public:
    // `services` and `clock` are needed only by controller(); the rest works with the log alone.
    explicit RecordingDelivery(std::shared_ptr<DeliveryLog> log, ZivoServices* services = nullptr,
                               std::shared_ptr<const Clock> clock = nullptr)
        : log_(std::move(log)), services_(services), clock_(std::move(clock)) {}
    void start() override { ++log_->starts; }
    QCoro::Task<void> handleEvent(ReminderEvent event) override {
        log_->events.push_back(event);
        co_return;
    }
    // Notes the id and answers false.
    QCoro::Task<bool> preRoll(QString reminderId) override {
        log_->preRolls.push_back(reminderId);
        co_return false;
    }
    void onResumed() override { ++log_->resumes; }
    // Each call makes a new widget without a parent, so the caller has to take ownership.
    QWidget* entranceOverlay() override { return new QWidget; }
    QWidget* popupView() override { return new QWidget; }
    QWidget* stripView() override { return new QWidget; }
    // Built on the first call and the same one from then on. Throws std::logic_error when the
    // services or the clock were left out.
    delivery::ReminderDeliveryController& controller() override {
        if (!services_ || !clock_) throw std::logic_error("RecordingDelivery.controller without services");
        if (!controller_) {
            // The controller is handed references to these two, so they are made before it; being
            // declared before it, they are also destroyed after it.
            scheduler_ = std::make_unique<delivery::ZivoDeliveryScheduler>(services_->scheduler);
            lines_ = std::make_unique<delivery::BuddyDeliveryLines>(services_->lines);
            controller_ = std::make_unique<delivery::ReminderDeliveryController>(
                delivery::DeliveryServices{services_->store, *scheduler_, services_->speaker, services_->bridge,
                                           *lines_, timers_, *clock_, services_->desktop},
                buddy_, [] { return true; });
        }
        return *controller_;
    }
    QWidget* stageOverlay(QWidget* host) override { return new QWidget(host); }
    void openCustom(delivery::CustomDelivery) override {}
    std::shared_ptr<delivery::Delivery> current() const override { return nullptr; }
    // The callback is dropped and the connection is empty, so nobody hears of a change.
    QMetaObject::Connection onChanged(std::function<void()>) override { return {}; }

private:
    std::shared_ptr<DeliveryLog> log_;
    // Not owned: the services must outlive this object once controller() has been used.
    ZivoServices* services_;
    std::shared_ptr<const Clock> clock_;
    platform::QtTimerSource timers_;
    buddy_stage::ActiveBuddy buddy_;
    std::unique_ptr<delivery::ZivoDeliveryScheduler> scheduler_;
    std::unique_ptr<delivery::BuddyDeliveryLines> lines_;
    std::unique_ptr<delivery::ReminderDeliveryController> controller_;
};

// Keeps each settings value it is given, in order, so tests can count them. Speaking finishes at
// once and there are no voices to list.
class RecordingSpeaker final : public voice::Speaker {
public:
    void apply(const BuddySettings& settings) override { applied.push_back(settings); }
    QCoro::Task<void> say(QString, bool) override { co_return; }
    QCoro::Task<void> preview() override { co_return; }
    QCoro::Task<void> previewVoice(voice::TtsVoice) override { co_return; }
    QCoro::Task<QList<voice::TtsVoice>> listVoices() override { co_return {}; }
    std::vector<BuddySettings> applied;
};

// Refuses each request without asking anyone.
class NoPermissions final : public PermissionGateway {
public:
    QCoro::Task<bool> request(PermissionStepKind) override { co_return false; }
};

// The runtime's services over a store in memory, the in-memory notification
// service, the host's end of `zivo/native` and fake timers, all on one fixed
// clock (2026-03-10 09:00).
class ServicesFixture : public ::testing::Test {
protected:
    // Builds from the bottom up: the scheduler needs the store and the gateway, and the store
    // needs the storage.
    void SetUp() override {
        zivo::testing::ensureQtApp();
        auto owned = std::make_unique<CountingStorage>();
        // The pointer is taken before the store becomes the owner, so tests can still reach the
        // counters and switches.
        storage = owned.get();
        store = runTask(documents::ZivoStore::open(std::move(owned), clock));
        gateway = std::make_unique<LocalNotificationsGateway>(plugin);
        scheduler = std::make_unique<ZivoScheduler>(*store, *gateway, &timers);
    }

    // The host's answers still queued reach the calls awaiting them, so no
    // call outlives the test.
    void TearDown() override { zivo::testing::drainEvents(); }

    // Made on first use, so a test can choose the desktop flag first.
    ZivoServices& services() {
        // `desktop` is copied in here, so changing it after the first call has no effect on the
        // services.
        if (!services_) {
            services_ =
                std::make_unique<ZivoServices>(*store, *scheduler, speaker, dictation, permissions, bridge, desktop);
        }
        return *services_;
    }

    std::vector<desktop::testing::HostCall> hostCalls(const char* method) const {
        return host.callsOf(QString::fromLatin1(method));
    }

    // The fixed clock's instant as a QDateTime, to the millisecond, so the plug-in agrees with the
    // store on what time it is.
    QDateTime wallNow() const {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock->nowInstant().time_since_epoch());
        return QDateTime::fromMSecsSinceEpoch(ms.count());
    }

    bool desktop = true;
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(at("2026-03-10T09:00"));
    // The timers read and set the shared clock, so moving them forward moves time for the store
    // and the plug-in too.
    platform::FakeTimerSource timers{{[this] { return clock->nowInstant().time_since_epoch(); },
                                      [this](std::chrono::microseconds time) { clock->set(Instant{time}); }}};
    // Owned by `store` and valid only while that lives.
    CountingStorage* storage = nullptr;
    std::unique_ptr<documents::ZivoStore> store;
    platform::InMemoryNotificationsPlugin plugin{[this] { return wallNow(); }};
    std::unique_ptr<LocalNotificationsGateway> gateway;
    std::unique_ptr<ZivoScheduler> scheduler;
    // Declared before the host and the bridge, which hold its two ends, so it is destroyed after
    // both.
    engine::BinaryMessenger messenger;
    desktop::testing::FakeNativeHost host{messenger.hostEnd()};
    desktop::NativeBridge bridge{messenger.appEnd()};
    RecordingSpeaker speaker;
    voice::testing::SilentDictation dictation;
    NoPermissions permissions;
    std::shared_ptr<DeliveryLog> log = std::make_shared<DeliveryLog>();
    // Made without services, so its controller() throws; a test that needs the controller makes
    // its own RecordingDelivery.
    RecordingDelivery delivery{log};

private:
    // Declared last and so destroyed first, before the members it refers to.
    std::unique_ptr<ZivoServices> services_;
};

}  // namespace zivo::reminders::testing
