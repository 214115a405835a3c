/*
 * Answers the two desktop-control calls on the method channel. Actions are normalised and handed
 * to the executor, whose answer completes the call. For the frontmost query the service keeps the
 * last other app in `lastApp_`, which is updated both by the watcher's signals and by the query
 * itself, and cleared when that app ends.
 */
#include "host/services/desktop_control/service/zivo_desktop_control.h"

#include "channels/desktop_control_channel.h"
#include "channels/desktop_control_payloads.h"
#include "host/services/desktop_control/rules/mac_action_strings.h"

namespace zivo::host {

namespace method = channels::desktop_control::host_method;
using engine::EncodableMap;
using engine::EncodableValue;

ZivoDesktopControl::ZivoDesktopControl(engine::MessengerEnd& messenger, DesktopControlParts parts)
    : parts_(parts),
      channel_(
          std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(channels::desktop_control::kName))) {
    watchApps();
    // The channel goes with the service, so no call reaches it once it is gone.
    channel_->setMethodCallHandler([this](const engine::MethodCall& call, Result result) {
        if (call.method == QLatin1String(method::kPerformMacAction)) {
            performMacAction(call.arguments, std::move(result));
        } else if (call.method == QLatin1String(method::kFrontmostApp)) {
            frontmostApp(std::move(result));
        } else {
            result->notImplemented();
        }
    });
}

// Takes the handler off first, since it captures `this`, before the members it uses are destroyed.
ZivoDesktopControl::~ZivoDesktopControl() {
    channel_->setMethodCallHandler(nullptr);
}

// Connects the watcher with `watching_` as context. It is the last member, so it is destroyed
// first and its connections end while `lastApp_` still exists.
void ZivoDesktopControl::watchApps() {
    if (!parts_.apps) return;
    const auto remember = [this] {
        const std::optional<std::int64_t> front = parts_.apps->frontmostPid();
        if (!front) return;
        const std::optional<QString> identifier = parts_.apps->appIdentifier(*front);
        // Apps are compared by identifier and not by process, so a second process of our own
        // program does not count as another app.
        if (identifier == parts_.apps->appIdentifier(parts_.ownPid)) return;
        lastApp_ = App{*front, identifier};
        parts_.apps->watchTermination(*front);
    };
    QObject::connect(parts_.apps, &panels::AppWatcher::activeAppChanged, &watching_, remember);
    QObject::connect(parts_.apps, &panels::AppWatcher::appTerminated, &watching_, [this](std::int64_t pid) {
        // The process is checked because apps remembered earlier are still watched: if 100 and
        // then 200 came to the front, the end of 100 must not clear 200.
        if (lastApp_ && lastApp_->pid == pid) lastApp_.reset();
    });
}

void ZivoDesktopControl::performMacAction(const EncodableValue& args, Result result) {
    if (!parts_.actions) {
        result->notImplemented();
        return;
    }
    // The answer may come after the call returns; it is given exactly once.
    std::shared_ptr<engine::MethodResult> pending(result.release());
    parts_.actions->perform(macActionStrings(args), [pending](EncodableMap answer) { pending->success(answer); });
}

// Reports the app in front if it is not ours, else the remembered one with `frontmost` false, else
// an empty success, which the caller sees as null. An app with no identifier is described with
// empty names.
void ZivoDesktopControl::frontmostApp(Result result) {
    if (!parts_.apps) {
        result->success();
        return;
    }
    const std::optional<QString> own = parts_.apps->appIdentifier(parts_.ownPid);
    const auto describe = [](const std::optional<QString>& identifier, bool front) {
        const QString name = identifier.value_or(QString());
        return channels::desktop_control::FrontmostApp{name, name, front}.toMap();
    };
    if (const std::optional<std::int64_t> front = parts_.apps->frontmostPid()) {
        const std::optional<QString> identifier = parts_.apps->appIdentifier(*front);
        if (identifier != own) {
            lastApp_ = App{*front, identifier};
            parts_.apps->watchTermination(*front);
            result->success(describe(identifier, true));
            return;
        }
    }
    if (lastApp_) {
        result->success(describe(lastApp_->identifier, false));
        return;
    }
    result->success();
}

}  // namespace zivo::host
