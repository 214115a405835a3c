/*
 * Builds the status readers from the command's options and wraps the status actions in a function
 * that takes a kind, its map and the callback for the answer.
 */
#include "host/tools/hostctl/mac_status_carrier.h"

namespace zivo::hostctl {
namespace {

using namespace host::desktop_control;

SystemStatusReaders::Options readerOptions(const probe::ProbeArgs& args) {
    SystemStatusReaders::Options options = SystemStatusReaders::standardOptions();
    if (const auto home = args.option(QStringLiteral("--home"))) options.home = *home;
    if (const auto sysfs = args.option(QStringLiteral("--sysfs"))) {
        options.sysfs = *sysfs;
        options.underTestRoot = true;
    }
    if (const auto proc = args.option(QStringLiteral("--proc"))) {
        options.proc = *proc;
        options.underTestRoot = true;
    }
    // Only the exact word "fallback" turns this on; a missing option compares unequal.
    options.networkFromFilesOnly = args.option(QStringLiteral("--network")) == QStringLiteral("fallback");
    // A test's own focus folder, without the notification server's pause.
    if (const auto focus = args.option(QStringLiteral("--focus"))) options.focus = {*focus, {}};
    return options;
}

}  // namespace

// Members are built in the header's order, which matters: readers_ uses runner_, and actions_ uses
// readers_ and workers_.
MacStatusCarrier::MacStatusCarrier(const probe::ProbeArgs& args, DesktopSession& session, bool allowed)
    : readers_(runner_, readerOptions(args)),
      actions_({session, readers_, workers_, [allowed] { return allowed; }, QCoreApplication::applicationPid()}) {}

ZivoMacActions::Carrier MacStatusCarrier::carrier() {
    // Captures this, so the carrier object must outlive the function returned.
    return [this](const QString& kind, const engine::EncodableMap& map, ZivoMacActions::Answer done) {
        actions_.perform(kind, map, std::move(done));
    };
}

}  // namespace zivo::hostctl
