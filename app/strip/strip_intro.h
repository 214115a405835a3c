#pragma once

#include "app/buddy_stage/views/intro_run.h"
#include "app/settings/buddy_settings.h"
#include "app/voice/speaker.h"
#include "platform/timers/repeating_timer.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace zivo::strip {

// The strip's first run: a bar that fills in 3.6 s with the buddy running
// along it, a caption of what he is getting ready, a greeting spoken once the
// bar is full, and `onDone` once his run off the strip has ended.
class StripIntro : public QWidget {
    Q_OBJECT
public:
    struct Services {
        engine::FrameTickerProvider& tickers;
        platform::TimerSource& timers;
        voice::Speaker& speaker;
        // The current settings: the greeting's names and the buddy's look.
        std::function<const BuddySettings&()> settings;
        buddy::MascotCharacter character = buddy::MascotCharacter::girl;
        buddy::Outfit outfit{};
        const platform::PlatformAppearance* motion = nullptr;
        bool forceReduceMotion = false;
    };

    static constexpr std::chrono::milliseconds kTick{60};
    static constexpr double kStep = 1.0 / 60;

    StripIntro(Services services, std::function<void()> onDone, QWidget* parent = nullptr);

    double progress() const { return progress_; }
    bool greeted() const { return greeted_; }
    bool finished() const { return finished_; }
    QString caption() const;
    buddy_stage::IntroRun& run() { return *run_; }
    // The intro run has ended.
    void finish();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void tick();

    Services services_;
    std::function<void()> onDone_;
    double progress_ = 0;
    bool greeted_ = false;
    bool finished_ = false;
    std::unique_ptr<platform::RepeatingTimer> timer_;
    buddy_stage::IntroRun* run_ = nullptr;
};

}  // namespace zivo::strip
