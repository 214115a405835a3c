#pragma once

#include "app/base/json_value.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace zivo::mail {

class MailController;

// The connected room's inbox: the important mail with its reasons, the
// account filter when there are several sources, and the hidden promotions
// behind a toggle. It is built again on every change; the room keeps the
// filter and whether the promotions are open.
class MailInbox final : public QWidget {
public:
    struct Inputs {
        MailController& controller;
        std::optional<QString> filter;
        bool hiddenOpen;
        // The user chose an account to show, or all of them (none).
        std::function<void(std::optional<QString>)> choose;
        std::function<void(bool open)> hiddenToggled;
        // The window reads that mail aloud.
        std::function<void(QString key)> read;
    };

    explicit MailInbox(Inputs inputs);

private:
    QWidget* mailTile(const Json& mail, const Json& accounts, bool dots);

    Inputs inputs_;
};

}  // namespace zivo::mail
