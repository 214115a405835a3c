// The simulated lights and speaker: switching them and telling their state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/database.h"
#include "result.h"

namespace zivo::assistant {

struct DeviceSwitch {
    std::string words;  // lower-case, without a leading "the"
    bool on = false;
};

std::optional<DeviceSwitch> device_switch(std::string_view text);
bool names_all_lights(std::string_view words);
bool names_a_device(server::Database& db, std::string_view words);

// Switches the named devices; `devices_off` is whether that skill is switched off.
Json switch_devices(server::Database& db, const DeviceSwitch& s, bool devices_off);
Json device_status(server::Database& db);

}  // namespace zivo::assistant
