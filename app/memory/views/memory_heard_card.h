#pragma once

#include "app/memory/memory_controller.h"
#include "app/memory/views/memory_room_parts.h"

class QLineEdit;

namespace zivo::memory {

// What was heard on the shown day, line by line with its time and a delete,
// under the room's search field; only the lines holding the searched words
// show.
class MemoryHeardCard final : public room::GlassCard {
public:
    // The search field is the room's: the card holds it while it shows.
    MemoryHeardCard(MemoryController& controller, QLineEdit* search, const QString& query, QWidget* parent);

    // Shows the lines again for what the search field now holds.
    void showLines(const QString& query);

private:
    QWidget* lines(const QString& query);

    MemoryController& controller_;
    QWidget* lines_ = nullptr;
};

}  // namespace zivo::memory
