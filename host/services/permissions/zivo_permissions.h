#pragma once

#include "channels/permissions_payloads.h"
#include "engine/encodable_value.h"
#include "engine/method_channel.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zivo::host {

// What the permission service reads and does outside itself, so tests swap
// each part. A missing part reads as "no".
struct PermissionParts {
    // The sound server has an input source.
    std::function<bool()> microphoneSource;
    // The sound server keeps its default input from Zivo (muted there).
    std::function<bool()> microphoneBlocked;
    // The speech recogniser's model files are there.
    std::function<bool()> speechModels;
    // The session bus has a notification server.
    std::function<bool()> notificationServer;
    // The display can make up key presses (XTEST).
    std::function<bool()> inputSynthesis;
    // An accessibility read of another app, cut off after 0.5 s: "ok",
    // "apiDisabled", "cannotComplete" or "other".
    std::function<QString()> probeAccessibility;
    // Shows the keyboard-control opt-in question; whether the user said yes.
    std::function<bool()> askKeyboardControl;
    // Opens the settings for a kind; whether they were opened.
    std::function<bool(const QString& kind)> openSettings;
    // Starts a program by argv, not waited for; whether it started.
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    // Ends this process a moment later.
    std::function<void()> quit;
    // The host's defaults file.
    QString defaultsPath;
    // This program's executable, and the user's home folder.
    QString executablePath;
    QString home;
    std::int64_t pid = 0;
    // ZIVO_NO_PROMPT=1: no question is ever shown.
    bool noPrompt = false;
};

// The permission service behind `zivo/permissions`: each permission's state
// as this desktop has it, the keyboard-control opt-in asked and repaired,
// and the program moved to the user's Applications folder and started anew.
class ZivoPermissions {
public:
    ZivoPermissions(engine::MessengerEnd& messenger, PermissionParts parts);

    // Whether the permission the host stepped aside for is given; none for
    // kinds it cannot tell.
    std::optional<bool> granted(const QString& kind) const;

    // Whether the user allowed keyboard control; `prompt`: ask when not yet
    // allowed (never with ZIVO_NO_PROMPT=1).
    bool keyboardControlTrusted(bool prompt);
    // An accessibility read of another app: "ok", "apiDisabled",
    // "cannotComplete" or "other".
    QString probeAccessibility() const;

    // The channel's methods.
    engine::EncodableMap status();
    engine::EncodableMap request(const QString& kind);
    bool openSettings(const QString& kind);
    engine::EncodableMap repairAccessibility();
    bool relaunch(const QString& path);
    engine::EncodableMap moveToApplications();
    // Whether the host may control the desktop: the opt-in, and an
    // accessibility bus that answers; `prompt` as for keyboardControlTrusted.
    channels::permissions::ControlPermissions controlPermissions(bool prompt);

    // The app came back to the front: it reads the status again.
    void activated();

private:
    // "granted", "denied" (the sound server keeps it from Zivo) or
    // "noDevice".
    QString microphoneState() const;
    QString requirement() const;
    bool optedIn() const;

    PermissionParts parts_;
    std::unique_ptr<engine::MethodChannel> channel_;
};

}  // namespace zivo::host
