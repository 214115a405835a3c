/*
 * Mirrors the workspace into the organic window's frame. One full config is sent when the two are
 * bound, and later ones come from two signals: a model change is compared with a remembered
 * snapshot, while a new input level is sent together with that snapshot. Presses on mute, settings
 * and talk travel the other way, as callbacks into the model.
 */
#include "app/home/views/organic_binding.h"

#include "app/home/organic_voice.h"
#include "app/home/rooms.h"
#include "app/home/workspace_model.h"
#include "app/window/organic_window_view.h"

#include <QPointer>

#include <memory>

namespace zivo::home {

namespace {

struct Shown {
    window::ZivoVoiceState state = window::ZivoVoiceState::idle;
    // Hands-free only waiting for the wake phrase: the frame stands still and
    // hears no level, so a room's noise never keeps it animating.
    bool wakeStandby = false;
    bool muted = false;
    bool memoryOn = false;
    bool operator==(const Shown&) const = default;
};

window::OrganicWindowConfig configFor(WorkspaceModel& model, const Shown& shown, double level) {
    window::OrganicWindowConfig config;
    config.voice = {shown.state, shown.wakeStandby ? 0.0 : level, shown.wakeStandby};
    config.muted = shown.muted;
    config.memoryOn = shown.memoryOn;
    config.onToggleMute = [&model] { model.toggleMute(); };
    config.onSettings = [&model] { model.openRoom(room::kVoice); };
    config.onClose = [] {};
    config.onTalk = [&model] { model.voice().toggleTalk(); };
    return config;
}

Shown shownOf(WorkspaceModel& model) {
    const assistant::HomeState& s = model.home();
    return {organicVoiceState(s.orbFlash, s.speaking, s.busy, s.voiceOn), model.homeModel().wakeStandby(), s.muted,
            model.state().memoryCapturing};
}

}  // namespace

void bindOrganicWindow(window::OrganicWindowView& view, WorkspaceModel& model) {
    // Both handlers below outlive this call and share this snapshot, so it lives on the heap until
    // the last of them is gone.
    auto last = std::make_shared<Shown>(shownOf(model));
    view.setConfig(configFor(model, *last, model.home().inputLevel));
    QObject::connect(&model, &WorkspaceModel::changed, &view, [&view, &model, last] {
        const Shown now = shownOf(model);
        // A change that leaves all four values as they were sends nothing.
        if (now == *last) return;
        *last = now;
        view.setConfig(configFor(model, now, model.home().inputLevel));
    });
    QObject::connect(&model.homeModel(), &assistant::HomeModel::inputLevelChanged, &view,
                     [&view, &model, last](double level) {
                         // The level is no part of the snapshot, so the comparison above can't see
                         // it move; 0.4 after 0.3 is passed on here directly.
                         if (!last->wakeStandby) view.setConfig(configFor(model, *last, level));
                     });
}

}  // namespace zivo::home
