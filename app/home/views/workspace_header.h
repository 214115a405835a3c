#pragma once

#include "app/home/views/workspace_panel.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace zivo::ui {
class IconButton;
class Switch;
}  // namespace zivo::ui

namespace zivo::home {

// The header row: the brand, the usage chip, the connection button and the
// voice controls. Which parts show follows the workspace's width.
class WorkspaceHeader final : public WorkspacePanel {
public:
    explicit WorkspaceHeader(WorkspaceModel& model, QWidget* parent = nullptr);
    void setAvailableWidth(int width);
    void refresh() override;

private:
    int width_ = 0;
    QLabel* tagline_;
    QWidget* usageChip_;
    QLabel* usageText_;
    QString usageFull_;
    ui::IconButton* connection_;
    // Voice controls.
    QPushButton* talkWide_;
    // The glyph drawn on the wide talk button, drawn again only when it changes.
    char16_t talkWideGlyph_ = 0;
    ui::IconButton* talkCompact_;
    ui::IconButton* control_;
    QLabel* wakeHint_;
    ui::Switch* handsFree_;
};

}  // namespace zivo::home
