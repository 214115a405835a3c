// The manager, one operation after another, as the app would call it.
#include "app/tools/supervision_probe/probe_manager.h"

#include <QCoreApplication>

namespace zivo::supervision::probe {
namespace {

using zivo::probe::fail;
using zivo::probe::printJson;
using zivo::probe::ProbeArgs;

// Empty comes back for an unknown step and for a save-keys value that can't be used. As runManager
// has already refused unknown steps, it reads empty as bad keys.
std::optional<QCoro::Task<void>> operation(BackendManager& manager, const QString& step) {
    if (step == u"ensure") return manager.ensure();
    if (step == u"install") return manager.install();
    if (step == u"restart") return manager.restart();
    if (step == u"uninstall") return manager.uninstallHelper();
    // Everything after the first '=' is the value, so "remove-keys=A,B" gives the names A and B.
    if (step.startsWith(QStringLiteral("remove-keys="))) return manager.removeKeys(step.section(u'=', 1).split(u','));
    if (step.startsWith(QStringLiteral("save-keys="))) {
        const QByteArray bytes = step.section(u'=', 1).toUtf8();
        // Parsing is set not to throw: broken text gives a discarded value, which fails the object
        // test below just as a list or a number does.
        const Json keys = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (!keys.is_object()) return std::nullopt;
        EnvUpdates updates;
        for (const auto& [name, value] : keys.items()) {
            if (!value.is_string()) return std::nullopt;
            updates.emplace_back(QString::fromStdString(name), json::toQString(value));
        }
        return manager.saveKeys(std::move(updates));
    }
    return std::nullopt;
}

// Must accept the same steps as operation(); one known only here would be reported as a bad
// save-keys value.
bool knownStep(const QString& step) {
    static const QStringList plain{QStringLiteral("ensure"), QStringLiteral("install"), QStringLiteral("restart"),
                                   QStringLiteral("uninstall")};
    return plain.contains(step) || step.startsWith(QStringLiteral("remove-keys=")) ||
           step.startsWith(QStringLiteral("save-keys="));
}

int runManager(const ProbeArgs& args) {
    if (args.positional.isEmpty())
        return fail(
            QStringLiteral("usage: supervision-probe manager --resources DIR [--base URL] [--agent A] OPERATION..."));
    // All steps are checked before the manager exists, so a typo in the last one stops the first
    // from running.
    for (const QString& step : args.positional) {
        if (!knownStep(step)) return fail(QStringLiteral("unknown operation: %1").arg(step));
    }
    // QCoreApplication keeps using argc and argv, so both are locals that outlive it.
    int argc = 1;
    char name[] = "supervision-probe";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const auto manager = probeManager(args);
    if (!manager) return 1;
    for (const QString& step : args.positional) {
        auto task = operation(*manager, step);
        if (!task) {
            printJson(Json{
                {"op", json::fromQString(step)}, {"ok", false}, {"error", "SAVE-KEYS must be an object of texts"}});
            continue;
        }
        const auto error = runToEnd(std::move(*task));
        // Only the part before the first '=' is printed: "remove-keys=A,B" becomes "remove-keys".
        Json line{{"op", json::fromQString(step.section(u'=', 0, 0))}, {"ok", !error}};
        if (error) line["error"] = json::fromQString(*error);
        printJson(line);
    }
    printJson(managerSummary(*manager));
    manager->dispose();
    // A failed operation still ends in status 0; the failure shows in its "ok" and "error".
    return 0;
}

[[maybe_unused]] const bool managerCommandRegistered =
    zivo::probe::registerProbeCommand("manager", &runManager, {"--resources", "--base", "--agent"});

}  // namespace
}  // namespace zivo::supervision::probe
