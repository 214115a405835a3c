#pragma once

#include "app/home/views/workspace_panel.h"

class QLabel;

namespace zivo::ui {
class IconButton;
}

namespace zivo::home {

// The home room's strip: how many devices are linked, add and manage.
class CompactDevices final : public WorkspacePanel {
public:
    explicit CompactDevices(WorkspaceModel& model, QWidget* parent = nullptr);
    void refresh() override;

private:
    QLabel* count_;
    ui::IconButton* add_;
};

}  // namespace zivo::home
