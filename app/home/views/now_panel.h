/*
 * Shows the assistant's current voice, memory and reply state as lines that refresh fills from the
 * model.
 */
#pragma once

#include "app/home/views/workspace_panel.h"

class QLabel;

namespace zivo::home {

class LiveTranscript;

// What the assistant is doing right now.
class NowPanel final : public WorkspacePanel {
public:
    explicit NowPanel(WorkspaceModel& model, QWidget* parent = nullptr);
    void refresh() override;

private:
    // Only declared here, as the panel holds just a pointer.
    class Dot;

    QLabel* status_;
    LiveTranscript* transcript_;
    QWidget* memoryRow_;
    Dot* memoryDot_;
    QLabel* memoryText_;
    QLabel* followUp_;
    QLabel* footer_;
};

}  // namespace zivo::home
