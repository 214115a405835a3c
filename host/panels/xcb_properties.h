#pragma once

// Reading X properties over xcb: replies owned by a unique pointer, atoms by
// name, 32-bit property values and a window's process.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace zivo::host::panels::xcb {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> own(T* reply) {
    return Reply<T>(reply, &std::free);
}

inline xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

inline xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto reply = own(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The 32-bit values of a window property, empty when it is absent.
inline std::vector<std::uint32_t> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                             xcb_atom_t type) {
    auto reply = own(xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 4096), nullptr));
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return {values, values + count};
}

inline std::optional<std::int64_t> pidOf(xcb_connection_t* c, xcb_window_t window) {
    const auto pid = property32(c, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (pid.empty()) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(pid.front());
}

}  // namespace zivo::host::panels::xcb
