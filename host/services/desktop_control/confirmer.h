#pragma once

#include <QString>

namespace zivo::host::desktop_control {

// A question put to the user before something that may change their
// computer: a title, a text and two buttons, the cancelling one first and
// the default, so Return or closing the question never says yes.
struct Confirmation {
    QString title;
    QString text;
    QString cancel;
    QString accept;
};

class Confirmer {
public:
    virtual ~Confirmer() = default;
    // Asks and waits for the answer; true only when the user chose `accept`.
    virtual bool confirm(const Confirmation& question) = 0;
};

}  // namespace zivo::host::desktop_control
