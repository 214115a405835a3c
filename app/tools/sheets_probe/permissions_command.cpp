// The permission gate on a scripted `zivo/permissions` and its checklist,
// read by the element keys and drawn.
#include "app/permissions/permission_gate.h"
#include "app/permissions/views/permissions_panel.h"
#include "app/tools/probe/probe_command.h"
#include "app/tools/probe/scripted_host.h"
#include "app/tools/sheets_probe/sheets_world.h"
#include "channels/permissions_channel.h"
#include "platform/timers/one_shot_timer.h"

#include <QLabel>
#include <QPushButton>

namespace zivo::sheets_probe {
namespace {

using permissions::PermissionGate;
using permissions::ZivoPermission;
using probe::fail;
using probe::printJson;
using probe::scriptHost;

// Null stands for a missing label as well as a hidden one.
Json textOf(const QWidget& panel, const QString& key) {
    const auto* label = panel.findChild<QLabel*>(key);
    return label && !label->isHidden() ? json::fromQString(label->property("plain").toString()) : Json();
}

// Puts the gate's own state beside what the panel displays, so a difference between the two can be
// seen in one report. Without a snapshot the status fields are null, not false or empty.
Json panelJson(const PermissionGate& gate, const QWidget& panel) {
    Json out{{"gated", gate.gated()}};
    const auto& snapshot = gate.currentSnapshot();
    Json missing = Json::array();
    if (snapshot) {
        for (const ZivoPermission p : snapshot->missing())
            missing.push_back(json::fromQString(permissions::kZivoPermissionNames.name(p)));
    }
    // An empty list means a snapshot with nothing missing; null means there is no snapshot.
    out["missing"] = snapshot ? missing : Json();
    out["allRequired"] = snapshot ? Json(snapshot->allRequired()) : Json();
    out["wrongLocation"] = snapshot ? Json(snapshot->wrongLocation()) : Json();
    out["accessibilityAction"] =
        snapshot ? json::fromQString(permissions::kAccessibilityActionNames.name(snapshot->accessibilityAction()))
                 : Json();
    out["title"] = textOf(panel, QStringLiteral("permissions-title"));
    out["subtitle"] = textOf(panel, QStringLiteral("permissions-subtitle"));
    // The banner widget is looked for first, so its text is reported only when the banner exists.
    out["banner"] = panel.findChild<QWidget*>(QStringLiteral("permissions-move-banner"))
                        ? textOf(panel, QStringLiteral("permissions-move-text"))
                        : Json();
    out["note"] = textOf(panel, QStringLiteral("permissions-note"));
    Json rows = Json::array();
    // Rows come in the gate's order, and a permission for which the panel has no row widget is
    // left out.
    for (const ZivoPermission p : gate.rows()) {
        const QString name = permissions::kZivoPermissionNames.name(p);
        const auto* row = panel.findChild<QWidget*>(QStringLiteral("permission-row-") + name);
        if (!row) continue;
        Json keys = Json::array();
        Json button;
        // The search goes through all levels below the row, so nested widgets count too.
        for (const QWidget* child : row->findChildren<QWidget*>()) {
            const QString key = child->objectName();
            // Titles, texts and unnamed widgets are skipped, which leaves in keys the names that
            // tell one row state from another.
            if (key.startsWith(QStringLiteral("permission-title-")) ||
                key.startsWith(QStringLiteral("permission-text-")) || key.isEmpty()) {
                continue;
            }
            keys.push_back(json::fromQString(key));
            // Only a push button whose name starts with "permission-" fills the button field; one
            // with another name is still listed in keys. If several match, the last one found
            // wins.
            if (const auto* push = qobject_cast<const QPushButton*>(child);
                push && key.startsWith(QStringLiteral("permission-"))) {
                button = json::fromQString(push->text());
            }
        }
        Json text = textOf(*row, QStringLiteral("permission-text-") + name);
        // When the usual text is missing or hidden, the row's repair text is reported in its
        // place.
        if (text.is_null()) text = textOf(*row, QStringLiteral("accessibility-repair"));
        rows.push_back(Json{{"name", json::fromQString(name)}, {"keys", keys}, {"button", button}, {"text", text}});
    }
    out["rows"] = rows;
    return out;
}

// Starts a gate against scripted answers, applies the optional steps in a fixed order (already on,
// repaired, move), whatever their order on the command line, and then builds the panel and reads
// it.
int runPermissions(const probe::ProbeArgs& args) {
    if (args.positional.size() != 1)
        return fail(
            QStringLiteral("usage: sheets-probe permissions STATUS-JSON [--mail-connector] [--already-on] "
                           "[--repaired] [--move-answer JSON] [--dark] [--out FILE.png]"));
    const Json status = Json::parse(args.positional.front().toStdString(), nullptr, false);
    if (status.is_discarded()) return fail(QStringLiteral("STATUS-JSON is not JSON"));
    // Stays null without --move-answer. The script still carries that null, but the move is then
    // not asked for.
    Json moveAnswer;
    if (const auto move = args.option(QStringLiteral("--move-answer"))) {
        moveAnswer = Json::parse(move->toStdString(), nullptr, false);
        if (moveAnswer.is_discarded()) return fail(QStringLiteral("--move-answer is not JSON"));
    }
    const bool dark = args.flag(QStringLiteral("--dark"));
    const auto app = startApplication(dark);

    engine::BinaryMessenger messenger;
    engine::MethodChannel host(messenger.hostEnd(), QString::fromLatin1(channels::permissions::kName));
    // The same status is given for reading and for requesting, so a request alone does not change
    // the permissions the script reports.
    scriptHost(host, Json{{"status", status}, {"request", status}, {"moveToApplications", moveAnswer}});
    platform::QtTimerSource timers;
    PermissionGate gate(messenger.appEnd(), timers);
    // Set before start(), so the gate already knows about the connector when it begins.
    gate.setMailConnector(args.flag(QStringLiteral("--mail-connector")));
    bool gated = false;
    // The coroutine uses the captures of a temporary closure. That closure lives until the end of
    // this full expression, and runToEnd() waits inside it, so the call and the wait must stay
    // together.
    if (const auto error =
            runToEnd([&]() -> QCoro::Task<void> { gated = co_await gate.start(permissions::FeaturesOn{true}); }()))
        return fail(*error);
    if (args.flag(QStringLiteral("--already-on"))) gate.alreadyOn();
    if (args.flag(QStringLiteral("--repaired"))) {
        if (const auto error = runToEnd(gate.repairAccessibility())) return fail(*error);
    }
    // Tests for the option, not for moveAnswer: "--move-answer null" is valid JSON and must still
    // run the move.
    if (args.option(QStringLiteral("--move-answer"))) {
        if (const auto error = runToEnd(gate.moveToApplications())) return fail(*error);
    }
    int done = 0, skipped = 0;
    // Built after the gate's steps, so the panel starts from their result; the event pass below
    // delivers what is still queued before it is read.
    permissions::PermissionsPanel panel(
        gate, [&] { ++done; }, [&] { ++skipped; });
    QCoreApplication::processEvents();
    Json out = panelJson(gate, panel);
    // This is what start() answered, while "gated" is the gate's state after the later steps, so
    // the two may differ.
    out["started"] = gated;
    if (const auto file = args.option(QStringLiteral("--out"))) {
        if (!savePicture(panel, QSize(460, 600), dark, *file))
            return fail(QStringLiteral("cannot write %1").arg(*file));
        out["out"] = json::fromQString(*file);
    }
    // The report is already complete here, so disposing of the gate cannot change it.
    gate.dispose();
    printJson(out);
    return 0;
}

// Only --move-answer and --out take a value; the other four are plain flags.
[[maybe_unused]] const bool permissionsCommandRegistered =
    probe::registerProbeCommand("permissions", &runPermissions, {"--move-answer", "--out"},
                                {"--mail-connector", "--already-on", "--repaired", "--dark"});

}  // namespace
}  // namespace zivo::sheets_probe
