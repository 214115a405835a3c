#pragma once

#include "app/assistant/chat_entry.h"
#include "app/home/views/workspace_panel.h"

#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace zivo::ui {
class IconButton;
}

namespace zivo::home {

// Where the user types requests and reads the conversation.
class CommandPanel final : public WorkspacePanel {
public:
    explicit CommandPanel(WorkspaceModel& model, QWidget* parent = nullptr);
    void refresh() override;
    // The live answer alone, as each streamed piece arrives.
    void showLiveReply();
    QLineEdit* field() const { return field_; }

private:
    void send();
    void showLines();
    void showConversation();

    QLabel* aiMark_;
    QWidget* contextChip_;
    QLabel* contextName_;
    std::vector<ui::IconButton*> quickOpen_;
    QScrollArea* scroll_;
    QVBoxLayout* lines_;
    QLabel* answer_;
    QLabel* liveLine_;
    QLineEdit* field_;
    ui::IconButton* send_;
    std::vector<assistant::ChatEntry> shown_;
    std::vector<QLabel*> lineLabels_;
};

}  // namespace zivo::home
