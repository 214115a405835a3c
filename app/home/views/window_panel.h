/*
 * Declares a workspace panel with two switch rows, filled from the model each time refresh() runs.
 */
#pragma once

#include "app/home/views/workspace_panel.h"

namespace zivo::ui {
class SwitchRow;
}

namespace zivo::home {

// Always on top and mute.
class WindowPanel final : public WorkspacePanel {
public:
    explicit WindowPanel(WorkspaceModel& model, QWidget* parent = nullptr);
    void refresh() override;

private:
    ui::SwitchRow* onTop_;
    ui::SwitchRow* mute_;
};

}  // namespace zivo::home
