#pragma once

namespace zivo::window {
class OrganicWindowView;
}

namespace zivo::home {

class WorkspaceModel;

// Keeps the organic window's orb and buttons in step with the workspace:
// only the frame is touched, and only when what it shows changes.
void bindOrganicWindow(window::OrganicWindowView& view, WorkspaceModel& model);

}  // namespace zivo::home
