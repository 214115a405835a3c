/*
 * Puts the reminder runtime's delivery seam on the desktop. One object owns a delivery controller
 * with the timers, scheduler wrapper and lines it runs on, forwards the runtime's calls to it, and
 * builds the widgets that show its state. Those widgets share that one controller and the
 * process-wide active buddy, while the strip and the entrance overlay also share a slot for
 * landing lines. The runtime's services must outlive the object, which keeps a plain reference to
 * them.
 */
#include "app/main/desktop_delivery.h"

#include "app/base/background_task.h"
#include "app/buddy/lipsync/buddy_mouth.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/buddy_presence.h"
#include "app/buddy_stage/mascot_reduce_motion.h"
#include "app/delivery/delivery_lines.h"
#include "app/delivery/reminder_delivery_controller.h"
#include "app/delivery/views/entrance_overlay_view.h"
#include "app/delivery/views/reminder_popup_view.h"
#include "app/delivery/views/reminder_stage_overlay.h"
#include "app/delivery/zivo_delivery_scheduler.h"
#include "app/strip/buddy_strip_view.h"
#include "engine/qt_frame_ticker.h"

namespace zivo::main {

namespace {

using reminders::ZivoServices;

// The on-screen delivery behind the runtime's seam.
class DesktopDelivery final : public reminders::ReminderDelivery {
public:
    // The clock must not be null, as it is dereferenced for the controller here. The
    // reduced-motion callback asks the appearance at each call, so a changed system setting counts
    // without rebuilding the controller.
    DesktopDelivery(ZivoServices& services, std::shared_ptr<const Clock> clock,
                    std::shared_ptr<platform::PlatformAppearance> appearance)
        : services_(services),
          appearance_(std::move(appearance)),
          clock_(std::move(clock)),
          scheduler_(services.scheduler),
          lines_(services.lines),
          controller_({services.store, scheduler_, services.speaker, services.bridge, lines_, timers_, *clock_,
                       services.desktop},
                      buddy_stage::ActiveBuddy::instance(),
                      [this] { return buddy_stage::mascotReduceMotion(appearance_.get(), false); }) {}

    void start() override { controller_.start(); }
    QCoro::Task<void> handleEvent(reminders::ReminderEvent event) override {
        return controller_.handleEvent(std::move(event));
    }
    QCoro::Task<bool> preRoll(QString reminderId) override { return controller_.preRoll(std::move(reminderId)); }
    void onResumed() override { controller_.onResumed(); }
    QWidget* entranceOverlay() override {
        // Gets the same landLine_ slot as the strip, so a line the strip puts there can be read
        // here. No parent is given, so the caller has to take the widget over.
        return new delivery::EntranceOverlayView({controller_, buddy_stage::ActiveBuddy::instance(),
                                                  engine::QtFrameTickerProvider::instance(), services_.bridge,
                                                  services_.speaker, services_.store, *clock_, landLine_});
    }
    QWidget* popupView() override {
        // The pop-up's card is given the active buddy, unlike the card over the main window.
        return new delivery::ReminderPopupView(cardServices(&buddy_stage::ActiveBuddy::instance()), services_.bridge);
    }
    QWidget* stageOverlay(QWidget* host) override {
        // A null buddy sets this card apart from the pop-up's; the other card services are the
        // same.
        return new delivery::ReminderStageOverlay(cardServices(nullptr), host);
    }
    QWidget* stripView() override {
        return new strip::BuddyStripView({.controller = controller_,
                                          .buddy = buddy_stage::ActiveBuddy::instance(),
                                          .bridge = services_.bridge,
                                          .speaker = services_.speaker,
                                          .store = services_.store,
                                          .tickers = engine::QtFrameTickerProvider::instance(),
                                          .timers = timers_,
                                          .clock = *clock_,
                                          .motion = appearance_.get(),
                                          .mouth = &buddy::BuddyMouth::instance(),
                                          .presence = buddy_stage::BuddyPresence::instance(),
                                          .landLine = landLine_});
    }
    delivery::ReminderDeliveryController& controller() override { return controller_; }
    void openCustom(delivery::CustomDelivery custom) override {
        // The seam's call returns at once; the controller's task goes on in the background under
        // this name.
        runInBackground(controller_.openCustom(std::move(custom)), QStringLiteral("custom delivery"));
    }
    std::shared_ptr<delivery::Delivery> current() const override { return controller_.current(); }
    QMetaObject::Connection onChanged(std::function<void()> listener) override {
        // There is no context object, so the listener stays connected until the caller drops the
        // returned connection or the controller is destroyed. A listener that captures a
        // shorter-lived object must be disconnected first.
        return QObject::connect(&controller_, &delivery::ReminderDeliveryController::changed, std::move(listener));
    }

private:
    delivery::ReminderStageView::Services cardServices(buddy_stage::ActiveBuddy* buddy) {
        // Holds what both cards share. The appearance goes out as a raw pointer that appearance_
        // keeps alive, so a card must not use it after this delivery is gone.
        return {.controller = controller_,
                .store = services_.store,
                .tickers = engine::QtFrameTickerProvider::instance(),
                .clock = *clock_,
                .appearance = appearance_.get(),
                .buddy = buddy};
    }

    ZivoServices& services_;
    std::shared_ptr<platform::PlatformAppearance> appearance_;
    std::shared_ptr<const Clock> clock_;
    // Timers, scheduler and lines are declared before controller_, which is built from them:
    // members are constructed in this order and destroyed in reverse, so the controller goes
    // first.
    platform::QtTimerSource timers_;
    delivery::ZivoDeliveryScheduler scheduler_;
    delivery::BuddyDeliveryLines lines_;
    delivery::ReminderDeliveryController controller_;
    // The strip lends the entrance overlay its landing lines here.
    const delivery::LandLineSlot landLine_ = std::make_shared<delivery::LandLine>();
};

}  // namespace

std::unique_ptr<reminders::ReminderDelivery> makeDesktopDelivery(
    reminders::ZivoServices& services, std::shared_ptr<const Clock> clock,
    std::shared_ptr<platform::PlatformAppearance> appearance) {
    // The services stay with the caller; the clock and the appearance are shared.
    return std::make_unique<DesktopDelivery>(services, std::move(clock), std::move(appearance));
}

}  // namespace zivo::main
