#pragma once

#include "app/memory/memory_controller.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace zivo::memory {

// The row above the room's card: today, yesterday or a day from the
// calendar, and whether the card shows the important points or what was
// heard. The calendar's answer is kept only while the room lives.
class MemoryDayBar final : public QWidget {
public:
    MemoryDayBar(MemoryController& controller, std::shared_ptr<bool> roomAlive, bool showHeard,
                 std::function<void(bool heard)> onShowHeard);
};

}  // namespace zivo::memory
