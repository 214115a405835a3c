/*
 * Decides what a pairing panel shows from the last answer, its expiry and the current time,
 * without keeping state or reading a clock.
 */
#include "app/devices/pairing_view.h"

namespace zivo::devices {

namespace {

// Gives nothing for a value that is not a map, a missing member or one that is not a string.
std::optional<QString> textMember(const Json& map, const char* name) {
    if (!map.is_object()) return std::nullopt;
    const auto it = map.find(name);
    if (it == map.end() || !it->is_string()) return std::nullopt;
    return json::toQString(*it);
}

}  // namespace

PairingView pairingView(const std::optional<Json>& pairing, std::optional<Instant> expiry, Instant now, bool starting) {
    PairingView view;
    if (starting) {
        view.button = QStringLiteral("Starting…");
        view.buttonEnabled = false;
    } else {
        view.button = pairing ? QStringLiteral("Create new QR code") : QStringLiteral("Create QR code");
    }
    if (!pairing) return view;
    const std::optional<QString> url = textMember(*pairing, "url");
    // Without a usable link the expiry is never consulted, so the status text does not age.
    if (!url || url->isEmpty()) {
        view.status = textMember(*pairing, "status");
        return view;
    }
    // Only a link that was shown can run out.
    view.expired = expiry && now > *expiry;
    // The comparison is strict: at exactly the expiry instant the link is still shown.
    if (!view.expired) view.link = url;
    return view;
}

}  // namespace zivo::devices
