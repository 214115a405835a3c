#pragma once

#include "app/base/clock.h"
#include "app/main/reminders/reminder_delivery.h"
#include "app/main/reminders/zivo_services.h"
#include "platform/appearance/appearance.h"

#include <memory>

namespace zivo::main {

// The delivery bundle: the on-screen delivery behind the reminder runtime's
// seam, its controller over the runtime's services, and the desktop views it
// makes (strip, pop-up, entrance overlay, the card over the main window).
std::unique_ptr<reminders::ReminderDelivery> makeDesktopDelivery(
    reminders::ZivoServices& services, std::shared_ptr<const Clock> clock,
    std::shared_ptr<platform::PlatformAppearance> appearance);

}  // namespace zivo::main
