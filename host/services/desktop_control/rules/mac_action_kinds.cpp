/*
 * Sorts an action kind into the slot that carries it out, by exact comparison with the listed
 * names.
 */
#include "host/services/desktop_control/rules/mac_action_kinds.h"

#include <algorithm>

namespace zivo::host::desktop_control {
namespace {

// The view points into `utf8`, which must therefore stay alive until the search is done.
template <std::size_t N>
bool listed(const std::array<std::string_view, N>& kinds, const QString& kind) {
    const QByteArray utf8 = kind.toUtf8();
    const std::string_view text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    return std::find(kinds.begin(), kinds.end(), text) != kinds.end();
}

}  // namespace

MacActionSlot slotForKind(const QString& kind) {
    if (listed(kStatusKinds, kind)) return MacActionSlot::status;
    // data() carries no length, so this relies on the constant being a whole string literal with
    // its closing NUL; a view cut from a longer text would compare wrongly.
    if (kind == QLatin1String(kRunWorkflowKind.data())) return MacActionSlot::runWorkflow;
    if (kind == QLatin1String(kOpenFolderKind.data())) return MacActionSlot::openFolder;
    if (listed(kAppKinds, kind)) return MacActionSlot::appActions;
    if (kind == QLatin1String(kWebSearchKind.data())) return MacActionSlot::webSearch;
    if (kind == QLatin1String(kOpenUrlKind.data())) return MacActionSlot::openUrl;
    return MacActionSlot::unsupported;
}

}  // namespace zivo::host::desktop_control
