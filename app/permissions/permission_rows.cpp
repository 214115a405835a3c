/*
 * Turns a permission reading into the words, buttons and object names of the checklist.
 * permissionRow first settles the granted and missing-microphone cases, then lets actionOf pick
 * the action, from which buttonOf takes the label and rowKey the name. Accessibility has extra
 * steps, because its switch may need a repair or a restart. The functions keep no state, so the
 * caller passes the reading and the flags each time.
 */
#include "app/permissions/permission_rows.h"

namespace zivo::permissions {

namespace {

// Points at string literals, which last for the whole run, so it can be returned by value without
// owning the text.
struct RowWords {
    const char* title;
    const char* text;
};

RowWords wordsOf(ZivoPermission permission) {
    switch (permission) {
        case ZivoPermission::microphone:
            return {"Microphone", "So Zivo can hear you."};
        case ZivoPermission::speech:
            return {"Speech Recognition", "So Zivo understands your words."};
        case ZivoPermission::accessibility:
            return {"Keyboard control", "So Zivo can type and control apps."};
        case ZivoPermission::notifications:
            return {"Notifications", "So your buddy can remind you."};
        case ZivoPermission::automation:
            return {"Control other apps (optional)", "Optional. Not needed today."};
        case ZivoPermission::mail:
            return {"Mail (optional)", "So Zivo can read your inbox in desktop mail."};
    }
    return {"", ""};
}

// Called for permissions not yet granted. One that was denied before leads to the settings instead
// of another request. Accessibility follows the snapshot's own advice, but a plain "allow" becomes
// "repair" once the user has said the switch is already on.
RowAction actionOf(ZivoPermission permission, const PermissionSnapshot& snapshot, bool alreadyOnTapped) {
    if (permission != ZivoPermission::accessibility) {
        return snapshot.deniedBefore(permission) ? RowAction::openSettings : RowAction::allow;
    }
    switch (snapshot.accessibilityAction()) {
        case AccessibilityAction::none:
            return RowAction::granted;
        case AccessibilityAction::restart:
            return RowAction::restart;
        case AccessibilityAction::repair:
            return RowAction::repair;
        case AccessibilityAction::allow:
            break;
    }
    return alreadyOnTapped ? RowAction::repair : RowAction::allow;
}

QString buttonOf(RowAction action) {
    switch (action) {
        case RowAction::granted:
            return {};
        case RowAction::allow:
            return QStringLiteral("Allow");
        case RowAction::openSettings:
            return QStringLiteral("Open Settings");
        case RowAction::restart:
            return QStringLiteral("Restart Zivo");
        case RowAction::repair:
            return QStringLiteral("Repair");
        case RowAction::unavailable:
            return {};
    }
    return {};
}

}  // namespace

PermissionRow permissionRow(ZivoPermission permission, const PermissionSnapshot& snapshot, const RowFlags& flags) {
    const RowWords words = wordsOf(permission);
    PermissionRow row;
    row.permission = permission;
    row.title = QString::fromUtf8(words.title);
    if (snapshot.granted(permission)) return row;
    // Tested before the action is chosen, since allowing access would not help without a device;
    // the row gets no button.
    if (permission == ZivoPermission::microphone && snapshot.microphoneMissing()) {
        row.action = RowAction::unavailable;
        row.text = QStringLiteral("No microphone was found. Plug one in to talk to Zivo.");
        return row;
    }
    row.action = actionOf(permission, snapshot, flags.alreadyOnTapped);
    row.button = buttonOf(row.action);
    row.text = QString::fromUtf8(words.text);
    if (permission != ZivoPermission::accessibility) return row;
    // Without the help the row keeps its usual words and offers the "already on" link as the way
    // to it.
    if (!flags.showAccessibilityHelp) {
        row.link = RowLink::alreadyOn;
        return row;
    }
    row.helpText = true;
    // The restart case comes before the repaired one: after a repair the user turns the switch on,
    // and from then on the row must ask for a restart, not for the switch again. For example, with
    // repaired set and no restart needed, the text is "Old switch removed…" with the
    // stillOffRestart link; once a restart is needed, the text changes and the link is gone.
    if (snapshot.accessibilityNeedsRestart()) {
        row.text = QStringLiteral("Zivo’s switch is on. Tap Restart Zivo to use it.");
    } else if (flags.repaired) {
        row.text = QStringLiteral("Old switch removed. Turn Zivo on in the list, then come back.");
        row.link = RowLink::stillOffRestart;
    } else {
        row.text = QStringLiteral("Tap Repair. Or remove Zivo from the list with −, then tap Allow.");
    }
    return row;
}

// Without a reading the heading asks for permissions, as if some were still off.
PanelHeading panelHeading(const std::optional<PermissionSnapshot>& snapshot) {
    PanelHeading heading;
    heading.allSet = snapshot && snapshot->allRequired();
    heading.title = heading.allSet ? QStringLiteral("All set!") : QStringLiteral("Zivo needs your OK");
    // In the wrong location the subtitle stays empty, while the title still follows the
    // permissions.
    if (!snapshot || !snapshot->wrongLocation()) {
        heading.subtitle = heading.allSet
                               ? QStringLiteral("Everything is on. Tap Done.")
                               : QStringLiteral("Please allow these. Then Zivo can listen, talk and help you.");
    }
    return heading;
}

QString moveBannerText(const std::optional<QString>& moveError) {
    return moveError ? *moveError : QStringLiteral("Move Zivo to Applications so permissions stay on.");
}

QString rowKey(const PermissionRow& row) {
    const QString name = kZivoPermissionNames.name(row.permission);
    switch (row.action) {
        case RowAction::granted:
            return QStringLiteral("permission-ok-") + name;
        case RowAction::allow:
        // Shares the name with the allow case, so a row keeps its name when a denial turns its
        // button from "Allow" into "Open Settings".
        case RowAction::openSettings:
            return QStringLiteral("permission-allow-") + name;
        case RowAction::restart:
            return QStringLiteral("permission-restart-") + name;
        case RowAction::repair:
            return QStringLiteral("permission-repair-") + name;
        case RowAction::unavailable:
            return QStringLiteral("permission-none-") + name;
    }
    return {};
}

}  // namespace zivo::permissions
