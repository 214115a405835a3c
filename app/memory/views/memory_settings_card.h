#pragma once

#include "app/memory/views/memory_room_parts.h"
#include "app/memory/views/memory_room_services.h"

#include <memory>

namespace zivo::memory {

// Memory's settings: the switch, the AI report and its daily cap, how long
// the text is kept, the evening summary and its time, deleting today or
// everything (asked first), and the last error. Answers that arrive after
// the room is gone are dropped.
class MemorySettingsCard final : public room::GlassCard {
public:
    MemorySettingsCard(const MemoryRoomServices& services, std::shared_ptr<bool> roomAlive, QWidget* parent);

private:
    const MemoryRoomServices& services_;
    std::shared_ptr<bool> roomAlive_;
};

}  // namespace zivo::memory
