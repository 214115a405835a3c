#pragma once

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"

#include <QString>

#include <optional>

namespace zivo::devices {

// A pairing link stays valid this long after its answer arrived.
inline constexpr auto kPairingLifetime = std::chrono::seconds(180);

// What the Wi-Fi segment shows, decided from the last pairing answer, its
// expiry and the time now.
struct PairingView {
    std::optional<QString> link;    // the code, the link and the copy button
    std::optional<QString> status;  // the backend's sentence when it gave no link
    bool expired = false;
    QString button;
    bool buttonEnabled = true;
};

PairingView pairingView(const std::optional<Json>& pairing, std::optional<Instant> expiry, Instant now, bool starting);

}  // namespace zivo::devices
