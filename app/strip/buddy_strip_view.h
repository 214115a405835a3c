#pragma once

#include "app/base/clock.h"
#include "app/buddy/lipsync/buddy_mouth.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/buddy_presence.h"
#include "app/buddy_stage/views/mascot_runner.h"
#include "app/buddy_stage/views/post_frame.h"
#include "app/buddy_stage/views/presence_layer.h"
#include "app/delivery/reminder_delivery_controller.h"
#include "app/delivery/views/strip_land_line.h"
#include "app/desktop/native_bridge.h"
#include "app/documents/zivo_store.h"
#include "app/strip/buddy_strip_state.h"
#include "app/strip/strip_intro.h"
#include "app/voice/speaker.h"
#include "engine/frame_ticker.h"
#include "platform/appearance/appearance.h"
#include "platform/timers/repeating_timer.h"

#include <QElapsedTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace zivo::strip {

// The content of the buddy strip panel: the first-run intro until it has been
// seen, then, while the user shows him, the buddy running along the strip
// (at his home spot when one is saved) under the voice presence, holding a
// pose while the voice conversation involves him. What happens to him becomes host
// calls through the bridge (his thinned hit rectangle, the carry on the
// entrance overlay, "Back to the strip") and spoken lines; he looks sleepy at
// bedtime, checked after the first frame each time the view is shown and
// every minute. Follows the settings, the home's placement and the presence.
class BuddyStripView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        delivery::ReminderDeliveryController& controller;
        buddy_stage::ActiveBuddy& buddy;
        desktop::NativeBridge& bridge;
        voice::Speaker& speaker;
        documents::ZivoStore& store;
        engine::FrameTickerProvider& tickers;
        platform::TimerSource& timers;
        const Clock& clock;
        const platform::PlatformAppearance* motion = nullptr;
        bool forceReduceMotion = false;
        buddy::BuddyMouth* mouth = nullptr;
        // The voice presence shown over the runner.
        buddy_stage::BuddyPresence& presence;
        // The runner's random numbers; unseeded when not given.
        buddy_stage::RandomSource random{};
        // A monotonic stopwatch in milliseconds, read as each frame's time
        // stamp; the view's own when not given.
        std::function<std::int64_t()> frameMs{};
        // Where the entrance overlay asks for landing lines; lent none when
        // not given.
        delivery::LandLineSlot landLine{};
    };

    enum class Shows { intro, nothing, runner };

    static constexpr std::chrono::seconds kBedtimeEvery{60};

    explicit BuddyStripView(Services services, QWidget* parent = nullptr);
    ~BuddyStripView() override;

    Shows shows() const { return shows_; }
    bool bedtime() const { return bedtime_; }
    BuddyStripState& state() { return state_; }
    // The intro, or the runner and the presence layer over it, while shown;
    // null otherwise.
    StripIntro* intro() const { return intro_; }
    buddy_stage::MascotRunner* runner() const { return runner_; }
    buddy_stage::PresenceLayer* presenceLayer() const { return presenceLayer_; }

    // Looks at the clock and turns sleepy or awake.
    void checkBedtime();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void display(Shows shows);
    void fill(QWidget* child);
    buddy_stage::MascotRunnerCallbacks runnerCallbacks();

    Services services_;
    QElapsedTimer stopwatch_;
    BuddyStripState state_;
    Shows shows_ = Shows::nothing;
    bool bedtime_ = false;
    bool menu_ = false;
    StripIntro* intro_ = nullptr;
    buddy_stage::MascotRunner* runner_ = nullptr;
    buddy_stage::PresenceLayer* presenceLayer_ = nullptr;
    int settingsListener_ = 0;
    int placementListener_ = 0;
    std::unique_ptr<platform::RepeatingTimer> bedtimeTimer_;
    buddy_stage::PostFrame firstFrame_;
};

}  // namespace zivo::strip
