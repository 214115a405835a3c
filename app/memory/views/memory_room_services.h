#pragma once

#include "app/memory/memory_controller.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace zivo::memory {

// What the Memory room and its cards work with.
struct MemoryRoomServices {
    MemoryController& controller;
    // Makes a reminder from a point; the reminder's message.
    std::function<QCoro::Task<QString>(MemoryItem)> onRemind;
    // Shows a short notice that does not stay.
    std::function<void(const QString&)> onNotice;
};

}  // namespace zivo::memory
