#pragma once

#include "app/base/clock.h"
#include "app/base/json_value.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/delivery/reminder_delivery_controller.h"
#include "app/delivery/testing/fake_delivery_host.h"
#include "app/delivery/testing/fake_delivery_scheduler.h"
#include "app/delivery/testing/fake_speaker.h"
#include "app/delivery/testing/stand_in_lines.h"
#include "app/desktop/native_bridge.h"
#include "app/documents/zivo_store.h"
#include "engine/binary_messenger.h"
#include "testing/qt/fake_timer_source.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zivo::delivery::testing {

// The delivery controller on the desktop with everything around it faked: a
// store in memory, a scheduler that can fail, a speaker, the stand-in lines,
// a host on the engine's channel that always answers later, and timers on a
// fixed clock. What the controller does outside is kept as tagged lines, in
// order, each with `t`, the fake seconds since the clock was last set:
// {"t", "host": METHOD, "args"}, {"t", "say"}, {"t", "scheduler", "id",
// "seconds"}, {"t", "callback", "id", "seconds"}, {"t", "place"} (with "x"
// and "fromLeft" when returning), {"t", "store", "nudgeCount"},
// {"t", "failed", "why"}.
class DeliveryHarness {
public:
    struct Options {
        bool reduceMotion = true;
        // The host's answers to getDisplays and getBuddyHome.
        engine::EncodableValue displays;
        engine::EncodableValue home;
    };

    static LocalDateTime defaultNow();

    explicit DeliveryHarness(Options options);
    DeliveryHarness() : DeliveryHarness(Options{}) {}
    ~DeliveryHarness();
    DeliveryHarness(const DeliveryHarness&) = delete;
    DeliveryHarness& operator=(const DeliveryHarness&) = delete;

    // Opens the bridge and starts the controller; its start-up is logged.
    void start();
    // Lets every answer and event that is due run.
    void pump();
    // Moves the fake time on; timers fire in order, each followed by pump.
    void advance(Microseconds by);
    // Sets the clock; `t` counts from here.
    void setNow(LocalDateTime now);
    double t() const;

    void putReminder(const reminders::Reminder& reminder);
    reminders::Reminder reminder(const QString& id, const QString& title, LocalDateTime due);
    void emitEvent(reminders::ReminderEvent event);
    // Runs a step of the controller to its end (or as far as it gets); a
    // failure becomes {"failed": action, "why"}.
    void run(QCoro::Task<void> task, const QString& action);
    // A custom alert as the main window makes one ("New mail", "Read",
    // "Later", "Dismiss", 30 minutes); its callbacks are logged and fail
    // when asked.
    CustomDelivery custom(const QString& id, const QString& title, const QString& line, bool failSnooze = false,
                          bool failDone = false);

    // What the controller holds now: current, queue, customQueue, place,
    // pendingClimb.
    Json state() const;
    // The lines logged since the last take.
    std::vector<Json> take();

    ReminderDeliveryController& controller() { return *controller_; }
    FakeDeliveryHost& host() { return host_; }
    desktop::NativeBridge& bridge() { return bridge_; }
    FakeDeliveryScheduler& scheduler() { return scheduler_; }
    FakeSpeaker& speaker() { return speaker_; }
    buddy_stage::ActiveBuddy& buddy() { return buddy_; }
    documents::ZivoStore& store() { return *store_; }
    platform::FakeTimerSource& timers() { return timers_; }

private:
    void log(Json line);

    std::shared_ptr<FixedClock> clock_;
    Instant origin_;
    platform::FakeTimerSource timers_;
    std::unique_ptr<documents::ZivoStore> store_;
    FakeDeliveryScheduler scheduler_;
    FakeSpeaker speaker_;
    StandInLines lines_;
    engine::BinaryMessenger messenger_;
    FakeDeliveryHost host_;
    desktop::NativeBridge bridge_;
    buddy_stage::ActiveBuddy buddy_;
    std::size_t placesSeen_ = 0;
    std::map<QString, int> nudgeCounts_;
    std::vector<Json> log_;
    std::unique_ptr<ReminderDeliveryController> controller_;
};

QString placeName(buddy_stage::BuddyPlace place);

}  // namespace zivo::delivery::testing
