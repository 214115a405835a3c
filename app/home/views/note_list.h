/*
 * Keeps the note tiles in step with the model, rebuilding them only when the snapshot of their
 * inputs changes.
 */
#pragma once

#include "app/home/note_list_rules.h"
#include "app/home/views/workspace_panel.h"

#include <QString>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace zivo::ui {
class IconButton;
}

namespace zivo::home {

// The notes, newest first, filtered by the search field.
class NoteList final : public WorkspacePanel {
public:
    explicit NoteList(WorkspaceModel& model, QWidget* parent = nullptr);
    void refresh() override;

private:
    // What the tiles were built from; anything new that alters them must be added here and to the
    // comparison.
    struct Shown {
        std::vector<NoteItem> notes;
        std::optional<long long> editing;
        bool busy = false;
        bool dark = false;
        bool operator==(const Shown& other) const;
    };

    ui::IconButton* newNote_;
    QLineEdit* search_;
    QWidget* tiles_;
    QVBoxLayout* tileColumn_;
    QLabel* empty_;
    // Empty until the first refresh.
    std::optional<Shown> shown_;
};

}  // namespace zivo::home
