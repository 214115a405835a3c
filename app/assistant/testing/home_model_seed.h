#pragma once

#include "app/assistant/home_model.h"

namespace zivo::assistant {

// For tests and probes only: puts the model in a state a user would reach
// through a longer story (a voice mode, a chat log, a busy backend), then
// tells the views as any change does. Nothing changes once disposed.
struct HomeModelSeed {
    template <typename Edit>
    static void seed(HomeModel& model, Edit&& edit) {
        if (!model.mounted_) return;
        std::forward<Edit>(edit)(model.state_);
        // The voice session owns its fields: it takes the seeded ones.
        model.voice_.state_ = model.state_;
        model.publish();
    }
};

}  // namespace zivo::assistant
