#pragma once

#include "app/home/workspace_model.h"

namespace zivo::home {

// For tests and probes only: puts the rooms' fields in a state a user would
// reach through a longer story, then tells the views as any change does.
// Nothing changes once the assistant's model is disposed.
struct WorkspaceModelSeed {
    template <typename Edit>
    static void seed(WorkspaceModel& model, Edit&& edit) {
        if (!model.mounted()) return;
        std::forward<Edit>(edit)(model.state_);
        emit model.changed();
    }
};

}  // namespace zivo::home
