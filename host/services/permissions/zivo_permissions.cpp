/*
 * Answers the permission channel's calls by asking the desktop parts afresh and combining their
 * answers with what the defaults file remembers. The keyboard-control opt-in lives only in that
 * file: a yes to the question writes it, repair removes it, and the other methods read it back on
 * each call. A status reading also stores when keyboard control was found usable and under which
 * program fingerprint, so a later reading can tell that the program changed. Moving ends in a
 * relaunch, where a detached shell waits for this process to go before it starts the new one.
 */
#include "host/services/permissions/zivo_permissions.h"

#include "channels/channel_values.h"
#include "channels/permissions_channel.h"
#include "channels/permissions_payloads.h"
#include "host/defaults/host_defaults.h"
#include "host/services/permissions/permission_rules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zivo::host {

namespace {

using engine::EncodableMap;
using engine::EncodableValue;
namespace key = channels::permissions::key;
namespace method = channels::permissions::host_method;

// The user's opt-in to typing and key presses in other apps.
constexpr const char* kKeyboardControlKey = "allowKeyboardControl";

// Calling an empty std::function throws, so a part that was not set is caught here and counts as
// "no".
bool yes(const std::function<bool()>& part) {
    return part && part();
}

// Takes the kind either as a bare string or as a field of a map. Anything else gives an empty
// string, for which request() only returns the status and openSettings() returns false.
QString kindOf(const EncodableValue& args) {
    if (const QString* text = args.asString()) return *text;
    return channels::values::optionalTextField(channels::values::mapOrEmpty(args), key::kKind).value_or(QString());
}

}  // namespace

// The handler captures this, so the service must stay at one address for as long as the channel
// can call it. Each known name returns from its own branch, and only an unknown one reaches
// notImplemented().
ZivoPermissions::ZivoPermissions(engine::MessengerEnd& messenger, PermissionParts parts)
    : parts_(std::move(parts)),
      channel_(std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(channels::permissions::kName))) {
    channel_->setMethodCallHandler([this](const engine::MethodCall& call,
                                          std::unique_ptr<engine::MethodResult> result) {
        const QString& name = call.method;
        if (name == QLatin1String(method::kStatus)) return result->success(status());
        if (name == QLatin1String(method::kRequest)) return result->success(request(kindOf(call.arguments)));
        if (name == QLatin1String(method::kOpenSettings)) return result->success(openSettings(kindOf(call.arguments)));
        if (name == QLatin1String(method::kRepairAccessibility)) return result->success(repairAccessibility());
        if (name == QLatin1String(method::kRelaunch)) return result->success(relaunch(parts_.executablePath));
        if (name == QLatin1String(method::kMoveToApplications)) return result->success(moveToApplications());
        if (name == QLatin1String(method::kControlPermissions)) {
            // A missing prompt field means false, so a caller has to ask for the question
            // explicitly.
            const bool prompt =
                channels::values::boolField(channels::values::mapOrEmpty(call.arguments), key::kPrompt).value_or(false);
            return result->success(controlPermissions(prompt).toMap());
        }
        result->notImplemented();
    });
}

// Opens the defaults anew each time, so an answer stored a moment ago counts at once. No stored
// value means no opt-in.
bool ZivoPermissions::optedIn() const {
    return HostDefaults(parts_.defaultsPath).value(QString::fromLatin1(kKeyboardControlKey)).toBool(false);
}

// Hashes the whole file, so any changed byte gives another fingerprint. An empty result means it
// could not be read; the rules then neither store it nor take it for a change.
QString ZivoPermissions::requirement() const {
    // The fingerprint of the program the opt-in was last usable under.
    QFile file(parts_.executablePath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    return QString::fromLatin1(hash.result().toHex());
}

// For accessibility this is the stored opt-in alone, without the probe that status() adds. With
// the opt-in on and a probe of "apiDisabled", this is true while status() says "denied".
std::optional<bool> ZivoPermissions::granted(const QString& kind) const {
    if (kind == QLatin1String(key::kAccessibility)) return optedIn();
    if (kind == QLatin1String(key::kMicrophone)) return microphoneState() == u"granted";
    if (kind == QLatin1String(key::kSpeech)) return yes(parts_.speechModels);
    return std::nullopt;
}

// More than a read: a usable result may update the defaults, which is what later makes a changed
// program noticeable.
EncodableMap ZivoPermissions::status() {
    HostDefaults defaults(parts_.defaultsPath);
    StoredTrust stored;
    stored.everTrusted = defaults.value(QString::fromLatin1(kEverTrustedKey)).toBool(false);
    if (const QJsonValue value = defaults.value(QString::fromLatin1(kTrustedRequirementKey)); value.isString()) {
        stored.requirement = value.toString();
    }
    // accessibilityFacts() changes stored in place. This copy shows what changed, so the file is
    // written only when there is something new.
    const StoredTrust before = stored;
    const AccessibilityFacts facts = accessibilityFacts(optedIn(), probeAccessibility(), requirement(), stored);
    if (stored.everTrusted != before.everTrusted) defaults.setValue(QString::fromLatin1(kEverTrustedKey), true);
    if (stored.requirement != before.requirement && stored.requirement) {
        defaults.setValue(QString::fromLatin1(kTrustedRequirementKey), *stored.requirement);
    }
    const auto word = [](bool granted, const char* otherwise) {
        return QString::fromLatin1(granted ? "granted" : otherwise);
    };
    channels::permissions::Status answer;
    answer.microphone = microphoneState();
    answer.speech = word(yes(parts_.speechModels), "denied");
    answer.notifications = word(yes(parts_.notificationServer), "denied");
    answer.accessibility = word(facts.usable, "denied");
    // Read on every status: a display's input synthesis comes and goes with
    // the display.
    answer.automation = word(yes(parts_.inputSynthesis), "denied");
    answer.mail = QStringLiteral("notRunning");
    answer.trusted = facts.trusted;
    answer.probe = facts.probe;
    answer.usable = facts.usable;
    answer.everTrusted = facts.everTrusted;
    answer.signatureChanged = facts.signatureChanged;
    answer.requirement = facts.requirement;
    answer.bundleId = QStringLiteral("zivo");
    answer.bundlePath = parts_.executablePath;
    // Keyboard control is kept in the host's defaults, not tied to where the
    // program lives, so no folder is the wrong one; and moving the program
    // alone would leave the backend it ships beside behind.
    answer.locationKind = QStringLiteral("applications");
    answer.locationPath = parts_.executablePath;
    answer.noPrompt = parts_.noPrompt;
    return answer.toMap();
}

// The order matters: a muted default input says nothing when there is no source at all, so the
// source is checked first.
QString ZivoPermissions::microphoneState() const {
    // No microphone at all is nothing to grant: a state of its own.
    if (!yes(parts_.microphoneSource)) return QStringLiteral("noDevice");
    return yes(parts_.microphoneBlocked) ? QStringLiteral("denied") : QStringLiteral("granted");
}

// The question is the last condition, so it appears only when prompting is wanted and allowed and
// the opt-in is still missing. A no writes nothing. The result is read back from the defaults, so
// it is the stored state and not the answer.
bool ZivoPermissions::keyboardControlTrusted(bool prompt) {
    if (prompt && !parts_.noPrompt && !optedIn() && parts_.askKeyboardControl && parts_.askKeyboardControl()) {
        HostDefaults(parts_.defaultsPath).setValue(QString::fromLatin1(kKeyboardControlKey), true);
    }
    return optedIn();
}

QString ZivoPermissions::probeAccessibility() const {
    return parts_.probeAccessibility ? parts_.probeAccessibility() : QStringLiteral("other");
}

channels::permissions::ControlPermissions ZivoPermissions::controlPermissions(bool prompt) {
    channels::permissions::ControlPermissions answer;
    answer.trusted = keyboardControlTrusted(prompt);
    // The probe runs only after the opt-in is found, so without it no other app is read.
    answer.accessibility = answer.trusted && probeAccessibility() != QLatin1String("apiDisabled");
    return answer;
}

// Accessibility is the one kind that can be granted on the spot. Three others only lead to their
// settings, and the rest do nothing; the caller gets a fresh status in each case.
EncodableMap ZivoPermissions::request(const QString& kind) {
    if (kind == QLatin1String(key::kAccessibility)) {
        // Only the user's yes in this question grants keyboard control.
        keyboardControlTrusted(true);
    } else if (kind == QLatin1String(key::kMicrophone) || kind == QLatin1String(key::kSpeech) ||
               kind == QLatin1String(key::kNotifications)) {
        openSettings(kind);
    }
    return status();
}

// For accessibility the question takes the place of a settings window, and true means it was
// shown, not that the user agreed. Unlike request(), it also asks when the opt-in is already
// stored, and a no then leaves that opt-in as it was.
bool ZivoPermissions::openSettings(const QString& kind) {
    if (kind == QLatin1String(key::kAccessibility)) {
        if (parts_.noPrompt || !parts_.askKeyboardControl) return false;
        if (parts_.askKeyboardControl()) {
            HostDefaults(parts_.defaultsPath).setValue(QString::fromLatin1(kKeyboardControlKey), true);
        }
        return true;
    }
    return !kind.isEmpty() && parts_.openSettings && parts_.openSettings(kind);
}

// Removes first and asks afterwards, so a no leaves keyboard control off. The ever-trusted flag
// stays.
EncodableMap ZivoPermissions::repairAccessibility() {
    if (parts_.noPrompt) return EncodableMap{{"reset", false}, {"output", QStringLiteral("ZIVO_NO_PROMPT")}};
    HostDefaults defaults(parts_.defaultsPath);
    // True only when both removals succeed; the second is not tried if the first fails.
    const bool reset = defaults.remove(QString::fromLatin1(kKeyboardControlKey)) &&
                       defaults.remove(QString::fromLatin1(kTrustedRequirementKey));
    if (parts_.askKeyboardControl && parts_.askKeyboardControl()) {
        HostDefaults(parts_.defaultsPath).setValue(QString::fromLatin1(kKeyboardControlKey), true);
    }
    return EncodableMap{{"reset", reset}, {"output", QString()}};
}

// The shell is started before quitting, because it has to be there already, watching this pid,
// when the process ends. If it cannot be started, the process keeps running.
bool ZivoPermissions::relaunch(const QString& path) {
    if (path.isEmpty() || !parts_.startDetached) return false;
    // The path reaches the script only as its $0.
    if (!parts_.startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), relaunchScript(parts_.pid), path})) {
        return false;
    }
    if (parts_.quit) parts_.quit();
    return true;
}

EncodableMap ZivoPermissions::moveToApplications() {
    const auto fail = [](const QString& error) { return EncodableMap{{"ok", false}, {"error", error}}; };
    const QString folder = applicationsFolder(parts_.home);
    // With a home of /home/u and a program named Zivo this is /home/u/Applications/Zivo. The file
    // keeps its name.
    const QString target = folder + QLatin1Char('/') + QFileInfo(parts_.executablePath).fileName();
    // Canonical paths see through links and "..". For a missing file they are empty, so the exists
    // check keeps two empty paths from passing as the same place.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(parts_.executablePath).canonicalFilePath() &&
        QFileInfo::exists(target)) {
        return fail(QStringLiteral("Zivo is already there."));
    }
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("Could not create ") + folder + QLatin1Char('.'));
    // QFile::rename does not replace an existing file, so an older copy has to be out of the way
    // before the last step.
    if (QFileInfo::exists(target) && !QFile::moveToTrash(target)) {
        return fail(QStringLiteral("Could not put the older copy in ") + target + QStringLiteral(" in the Trash."));
    }
    // A copy made beside the target and renamed over it: no half-written
    // program is ever there.
    const QString partial = target + QStringLiteral(".part");
    // Clears what a broken-off attempt may have left, since QFile::copy refuses to overwrite.
    QFile::remove(partial);
    if (!QFile::copy(parts_.executablePath, partial) || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        return fail(QStringLiteral("Could not copy Zivo to ") + target + QLatin1Char('.'));
    }
    // The target is complete by now, so the waiting shell can be given its path.
    relaunch(target);
    return EncodableMap{{"ok", true}, {"path", target}};
}

// Carries no state, only the news that something may have changed; the app has to call for the
// status itself.
void ZivoPermissions::activated() {
    channel_->invokeMethod(QString::fromLatin1(channels::permissions::app_method::kChanged));
}

}  // namespace zivo::host
