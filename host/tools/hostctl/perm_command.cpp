// `perm`: one zivo/permissions call on the permission service with this
// desktop's readers. A fake desktop opens, starts and ends nothing and prints
// what it would have done; --confirm answers the keyboard-control question
// instead of showing it; --trust sets the opt-in for this run alone.
#include "app/tools/probe/probe_command.h"
#include "channels/permissions_channel.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "host/defaults/host_defaults.h"
#include "host/services/permissions/desktop/permission_parts.h"
#include "host/services/permissions/zivo_permissions.h"
#include "host/tools/hostctl/channel_call.h"
#include "host/tools/hostctl/hostctl_inputs.h"
#include "testing/channels/encodable_json.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace zivo::hostctl {
namespace {

using json::fromQString;
using probe::fail;
using probe::printJson;
using probe::ProbeArgs;

Json argv(const QString& program, const QStringList& arguments) {
    Json line = Json::array({fromQString(program)});
    for (const QString& argument : arguments) line.push_back(fromQString(argument));
    return line;
}

int perm(const ProbeArgs& args) {
    if (args.positional.isEmpty() || args.positional.size() > 2) {
        return fail(QStringLiteral("perm takes METHOD [ARGS-JSON]"));
    }
    engine::EncodableValue callArgs;
    if (args.positional.size() == 2) {
        const auto parsed = jsonOf(args.positional[1]);
        if (!parsed) return fail(QStringLiteral("perm's arguments are not JSON"));
        callArgs = zivo::testing::fromJson(*parsed);
    }
    const auto wait = waitSeconds(args);
    if (!wait) return fail(QStringLiteral("--wait takes a number of seconds"));
    const auto trust = args.option(QStringLiteral("--trust"));
    if (trust && *trust != QLatin1String("on") && *trust != QLatin1String("off")) {
        return fail(QStringLiteral("--trust takes on or off"));
    }
    const auto confirm = args.option(QStringLiteral("--confirm"));
    if (confirm && *confirm != QLatin1String("run") && *confirm != QLatin1String("cancel")) {
        return fail(QStringLiteral("--confirm takes run or cancel"));
    }
    const QString desktop = args.option(QStringLiteral("--desktop")).value_or(QStringLiteral("x11"));
    std::optional<Json> fake;
    if (desktop.startsWith(QLatin1String("fake:"))) {
        fake = jsonOf(desktop.mid(5));
        if (!fake || !fake->is_object()) return fail(QStringLiteral("--desktop fake: takes a JSON object"));
    } else if (desktop != QLatin1String("x11")) {
        return fail(QStringLiteral("--desktop takes x11 or fake:JSON"));
    }

    int argc = 1;
    char name[] = "zivo-hostctl";
    char* argvText[] = {name, nullptr};
    // Widgets: without --confirm the opt-in question is the host's own box.
    QApplication application(argc, argvText);

    // This tool has no windows to step aside.
    const host::ZivoFront noWindows(application, {});
    host::PermissionParts parts = host::desktopPermissionParts(QCoreApplication::applicationPid(), noWindows);
    if (const auto home = args.option(QStringLiteral("--home"))) parts.home = *home;
    // The program relaunch and the move act on, instead of this tool.
    if (const auto program = args.option(QStringLiteral("--program"))) parts.executablePath = *program;
    // --trust: a scratch copy of the stored defaults with the opt-in set, so
    // nothing this run stores reaches the user's own.
    QTemporaryDir scratch;
    if (trust) {
        const QString copy = scratch.filePath(QStringLiteral("defaults.json"));
        QFile::copy(parts.defaultsPath, copy);
        host::HostDefaults(copy).setValue(QStringLiteral("allowKeyboardControl"), *trust == QLatin1String("on"));
        parts.defaultsPath = copy;
    }
    if (confirm) {
        parts.askKeyboardControl = [yes = *confirm == QLatin1String("run")] {
            const auto question = host::keyboardControlQuestion();
            printJson({{"confirm",
                        {{"title", fromQString(question.title)},
                         {"buttons", {fromQString(question.cancel), fromQString(question.accept)}}}}});
            return yes;
        };
    }
    if (fake) {
        const bool openFails = json::memberIsTrue(*fake, "openFails");
        parts.openSettings = [openFails](const QString& kind) {
            printJson({{"open", {{"settings", fromQString(kind)}, {"entry", nullptr}}}});
            return !openFails;
        };
        parts.startDetached = [](const QString& program, const QStringList& arguments) {
            printJson({{"ran", argv(program, arguments)}});
            return true;
        };
        parts.quit = [] { printJson({{"quit", true}}); };
    }

    engine::BinaryMessenger messenger;
    host::ZivoPermissions service(messenger.hostEnd(), std::move(parts));
    engine::MethodChannel app(messenger.appEnd(), QString::fromLatin1(channels::permissions::kName));
    printAnswer(callAndWait(app, args.positional[0], callArgs, *wait, [](const engine::MethodResponse& response) {
        return response.isNotImplemented() ? Json{{"$notImplemented", true}} : zivo::testing::toJson(response.value());
    }));
    return 0;
}

const bool permCommandRegistered = [] {
    probe::registerProbeCommand("perm", &perm, {"--desktop", "--trust", "--confirm", "--home", "--program", "--wait"});
    return true;
}();

}  // namespace
}  // namespace zivo::hostctl
