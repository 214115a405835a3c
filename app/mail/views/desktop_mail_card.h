#pragma once

#include "app/mail/views/mail_room_parts.h"

#include <QWidget>

namespace zivo::permissions {
class PermissionGate;
}

namespace zivo::mail {

class MailController;

// The way to connect the desktop mail program: offered only where a mail
// interpreter answers for it. Its switch, and while it is on, the line about
// Zivo's access to mail (with Allow or Open Settings when needed), whether
// to start the program in the background, and the program's error line.
// It is built again on every change.
class DesktopMailCard final : public QWidget {
public:
    DesktopMailCard(MailController& controller, permissions::PermissionGate& gate, bool busy, MailRoomCalls calls);
};

}  // namespace zivo::mail
