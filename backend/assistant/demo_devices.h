// The simulated lights and speaker: switching them and telling their state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backend/assistant/result.h"
#include "backend/store/database.h"

namespace zivo::assistant {

struct DeviceSwitch {
    std::string words;  // lower-case, without a leading "the"
    bool on = false;
};

std::optional<DeviceSwitch> deviceSwitch(std::string_view text);
bool namesAllLights(std::string_view words);
bool namesADevice(store::Database& db, std::string_view words);

// Switches the named devices; `devices_off` is whether that skill is switched off.
Json switchDevices(store::Database& db, const DeviceSwitch& s, bool devicesOff);
Json deviceStatus(store::Database& db);

}  // namespace zivo::assistant
