#pragma once

#include "app/base/clock.h"
#include "app/base/listenable.h"
#include "app/buddy_stage/views/mascot_view.h"
#include "app/documents/settings_store.h"
#include "app/home_spot/home_spot_layout.h"
#include "app/reminders/wording/reminder_wording.h"
#include "app/ui/zivo_theme.h"
#include "app/voice/speaker.h"
#include "platform/timers/one_shot_timer.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zivo::my_buddy {

// Where the screens run: some rows exist only on a phone or on the desktop.
enum class ScreenPlatform { android, ios, desktop, other };

// What the My Buddy and wardrobe screens reach outside themselves.
struct BuddyScreenServices {
    documents::SettingsStore& settings;
    voice::Speaker& speaker;
    const Clock& clock;
    // The voice note's timer.
    platform::TimerSource& timers;
    buddy_stage::MascotView::Services mascot;
    std::function<reminders::ClockMode()> clockMode{};
    ScreenPlatform platform = ScreenPlatform::desktop;
    // The assistant's voice runs in this app.
    std::function<bool()> voicePresent{};
    // While the buddy runs on the desktop: his placed home (none while he
    // lives along the bottom of the screen) and the way back there.
    Listenable<std::optional<home_spot::HomeSpotLayout>>* homePlacement = nullptr;
    std::function<void()> backToStrip{};
    // Whether the app may draw over other apps, and the system's page for it.
    std::function<QCoro::Task<bool>()> canDrawOverlays{};
    std::function<void()> openOverlaySettings{};
    ui::ZivoTheme theme = ui::ZivoTheme::light();
};

}  // namespace zivo::my_buddy
