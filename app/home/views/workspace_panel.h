#pragma once

#include <QWidget>

namespace zivo::home {

class WorkspaceModel;

// A panel of a room: it shows what the workspace's state holds and is told
// to look again after every change.
class WorkspacePanel : public QWidget {
public:
    explicit WorkspacePanel(WorkspaceModel& model, QWidget* parent = nullptr) : QWidget(parent), model_(model) {}
    virtual void refresh() = 0;

protected:
    WorkspaceModel& model_;
};

}  // namespace zivo::home
