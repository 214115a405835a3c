#pragma once

#include "app/permissions/permission_snapshot.h"

#include <QString>

#include <optional>

namespace zivo::permissions {

// What a checklist row's cell offers; `unavailable`: nothing to grant (no
// microphone on the computer).
enum class RowAction { granted, allow, openSettings, restart, repair, unavailable };
inline constexpr auto kRowActionNames =
    enumNames<RowAction>({"granted", "allow", "openSettings", "restart", "repair", "unavailable"});

// The link under a row's text.
enum class RowLink { none, alreadyOn, stillOffRestart };

// One row of the checklist, decided from the reading and the gate's flags.
struct PermissionRow {
    ZivoPermission permission = ZivoPermission::microphone;
    QString title;
    QString text;           // empty when granted
    bool helpText = false;  // the Accessibility help replaces the explanation
    RowAction action = RowAction::granted;
    QString button;  // the action's label; empty when granted
    RowLink link = RowLink::none;
};

struct RowFlags {
    bool alreadyOnTapped = false;
    bool repaired = false;
    bool showAccessibilityHelp = false;
};

PermissionRow permissionRow(ZivoPermission permission, const PermissionSnapshot& snapshot, const RowFlags& flags);

// The checklist's title and the line under it; without a line the move
// banner stands there.
struct PanelHeading {
    QString title;
    std::optional<QString> subtitle;
    bool allSet = false;
};

PanelHeading panelHeading(const std::optional<PermissionSnapshot>& snapshot);

// The banner's text: the last failed move's sentence, else the invitation.
QString moveBannerText(const std::optional<QString>& moveError);

// The element key of a row's cell control ("permission-allow-microphone").
QString rowKey(const PermissionRow& row);

}  // namespace zivo::permissions
