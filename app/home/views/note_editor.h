#pragma once

#include "app/home/views/workspace_panel.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zivo::ui {
class IconButton;
}

namespace zivo::home {

// The note editor: a new note or a stored one, with unsaved typing marked.
class NoteEditor final : public WorkspacePanel {
public:
    explicit NoteEditor(WorkspaceModel& model, QWidget* parent = nullptr);
    void refresh() override;

private:
    QLabel* heading_;
    QLabel* unsaved_;
    ui::IconButton* delete_;
    QLineEdit* title_;
    QPlainTextEdit* body_;
    QPushButton* save_;
};

}  // namespace zivo::home
