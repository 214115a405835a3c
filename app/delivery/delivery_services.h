#pragma once

#include "app/base/clock.h"
#include "app/delivery/delivery_lines.h"
#include "app/delivery/delivery_scheduler.h"
#include "app/desktop/native_bridge.h"
#include "app/documents/zivo_store.h"
#include "app/voice/speaker.h"
#include "platform/timers/one_shot_timer.h"

#include <chrono>

namespace zivo::delivery {

// What the delivery controller works with; the owner keeps each alive for
// the controller's life.
struct DeliveryServices {
    documents::ZivoStore& store;
    DeliveryScheduler& scheduler;
    voice::Speaker& speaker;
    desktop::NativeBridge& bridge;
    DeliveryLines& lines;
    platform::TimerSource& timers;
    const Clock& clock;
    // The host attached the desktop views (strip, pop-up, overlay).
    bool desktop = true;
    Microseconds nudgeInterval = std::chrono::seconds(300);
};

}  // namespace zivo::delivery
