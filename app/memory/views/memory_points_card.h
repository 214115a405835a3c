#pragma once

#include "app/memory/views/memory_room_parts.h"
#include "app/memory/views/memory_room_services.h"

#include <QSet>

#include <functional>
#include <memory>

namespace zivo::memory {

// The shown day's important points in their groups, each with done, a
// reminder, remove and, when opened, the words it came from; the report's
// update and copy above them. Answers that arrive after the room is gone
// are dropped.
class MemoryPointsCard final : public room::GlassCard {
public:
    MemoryPointsCard(const MemoryRoomServices& services, std::shared_ptr<bool> roomAlive, const QSet<qint64>& openWords,
                     std::function<void(qint64 id)> onToggleWords, QWidget* parent);

private:
    QWidget* pointRow(const MemoryItem& item, bool open);

    const MemoryRoomServices& services_;
    std::shared_ptr<bool> roomAlive_;
    std::function<void(qint64 id)> onToggleWords_;
};

}  // namespace zivo::memory
