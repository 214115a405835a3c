/*
 * Picks the desktop session a command works on from the text of --desktop, so that the same
 * command can run against a described fake or the real X display.
 */
#include "host/tools/hostctl/desktop_option.h"

#include "host/services/desktop_control/x11_desktop_session.h"
#include "host/services/desktop_control/xdg_entries.h"
#include "host/tools/hostctl/fake_desktop.h"
#include "host/tools/hostctl/hostctl_inputs.h"

namespace zivo::hostctl {

using namespace host::desktop_control;

DesktopOption desktopOption(const probe::ProbeArgs& args, const platform::Clock& clock,
                            platform::Scheduler& scheduler) {
    const QString desktop = args.option(QStringLiteral("--desktop")).value_or(QStringLiteral("x11"));
    DesktopOption chosen;
    if (desktop.startsWith(QLatin1String("fake:"))) {
        // The 5 is the length of "fake:"; the rest of the text is the JSON. Unreadable JSON and
        // JSON of the wrong form end in the same refusal.
        const auto described = jsonOf(desktop.mid(5));
        auto made = described ? fakeDesktop(*described, clock) : nullptr;
        if (!made) {
            chosen.refused = QStringLiteral("--desktop fake: takes {\"entries\": [...], \"running\": [...]}");
            return chosen;
        }
        // Taken before the move, which leaves `made` empty. The pointer owns nothing and holds
        // only as long as `session` does.
        chosen.fake = made.get();
        chosen.session = std::move(made);
    } else if (desktop == QLatin1String("x11")) {
        // The process file system the host reads is the system's, whatever
        // --proc gives the status readers.
        chosen.session =
            std::make_unique<X11DesktopSession>(X11DesktopSession::Options{xdgDataFolders(), {}}, clock, scheduler);
    } else {
        chosen.refused = QStringLiteral("--desktop takes x11 or fake:JSON");
    }
    return chosen;
}

}  // namespace zivo::hostctl
