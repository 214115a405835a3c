#pragma once

#include "app/desktop/native_bridge.h"
#include "app/documents/zivo_store.h"
#include "app/main/reminders/permission_gateway.h"
#include "app/reminders/plan/buddy_lines.h"
#include "app/reminders/services/zivo_scheduler.h"
#include "app/reminders/views/app_nav.h"
#include "app/voice/dictation.h"
#include "app/voice/speaker.h"

namespace zivo::reminders {

// What every reminder view and the delivery receive; one per process.
struct ZivoServices {
    ZivoServices(documents::ZivoStore& store, reminders::ZivoScheduler& scheduler, voice::Speaker& speaker,
                 voice::Dictation& dictation, PermissionGateway& permissions, desktop::NativeBridge& bridge,
                 bool desktop)
        : store(store),
          scheduler(scheduler),
          speaker(speaker),
          dictation(dictation),
          permissions(permissions),
          bridge(bridge),
          desktop(desktop) {}
    ZivoServices(const ZivoServices&) = delete;
    ZivoServices& operator=(const ZivoServices&) = delete;

    documents::ZivoStore& store;
    reminders::ZivoScheduler& scheduler;
    voice::Speaker& speaker;
    voice::Dictation& dictation;
    PermissionGateway& permissions;
    desktop::NativeBridge& bridge;
    // Its own random source, apart from the scheduler's.
    reminders::BuddyLines lines;
    // The host attached the desktop views (strip, pop-up, overlay).
    bool desktop;
    AppNav nav;

    const BuddySettings& settings() const { return store.settings().value(); }
};

}  // namespace zivo::reminders
