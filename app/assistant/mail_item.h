#pragma once

#include "app/base/json_value.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zivo::assistant {

// One new important mail, as the mail room hands it to the window.
struct MailItem {
    QString key;
    QString from;  // the sender's name or address; may be empty
    QString firstName;
    QString summary;

    // `firstName` from the sender: the part before the first at sign when
    // there is one, else the first word; "Someone" when that leaves nothing.
    static MailItem of(QString key, QString from, QString summary);
    // One of the backend's described mails: its `summary` when it is a text
    // that is not blank, else its `subject`. Missing fields read as empty.
    static MailItem fromDescribed(const Json& mail);
};

// What the buddy shows for new important mail: the text, the label and
// whether it is about a single mail.
struct MailDeliveryText {
    QString text;
    QString label;
    bool single = false;
};

// One mail: its summary ("New email" without one) and the sender's first
// name. Several: "3 important emails, from Anna, Ben and Cleo." with at most
// three distinct names (" and others" after them when there are more), and
// "3 emails".
MailDeliveryText mailDeliveryText(const std::vector<MailItem>& items);

}  // namespace zivo::assistant
