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
    bool muted = false;
    bool memoryOn = false;
    bool operator==(const Shown&) const = default;
};

window::OrganicWindowConfig configFor(WorkspaceModel& model, const Shown& shown) {
    window::OrganicWindowConfig config;
    config.voice = {shown.state, 0.0, false};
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
    return {organicVoiceState(s.orbFlash, s.speaking, s.busy, s.voiceOn), s.muted, model.state().memoryCapturing};
}

}  // namespace

void bindOrganicWindow(window::OrganicWindowView& view, WorkspaceModel& model) {
    auto last = std::make_shared<Shown>(shownOf(model));
    view.setConfig(configFor(model, *last));
    QObject::connect(&model, &WorkspaceModel::changed, &view, [&view, &model, last] {
        const Shown now = shownOf(model);
        if (now == *last) return;
        *last = now;
        view.setConfig(configFor(model, now));
    });
}

}  // namespace zivo::home
