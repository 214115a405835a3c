#pragma once

#include "app/mail/views/mail_room_parts.h"

#include <QTime>
#include <QWidget>

#include <functional>
#include <optional>

namespace zivo::mail {

class MailController;

// The mail settings: sorting with AI (and what it sends), the AI's daily
// limit, how often to check, whether the buddy tells about important mail,
// and the morning briefing with its time. Each change is saved at once. It
// is built again on every change.
class MailSettingsCard final : public QWidget {
public:
    // The new briefing time, or none when the user closed the picker.
    using TimeAsker = std::function<std::optional<QTime>(QTime current)>;

    MailSettingsCard(MailController& controller, MailRoomCalls calls, TimeAsker askTime);
};

}  // namespace zivo::mail
