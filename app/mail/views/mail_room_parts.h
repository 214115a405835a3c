#pragma once

#include "app/base/json_value.h"
#include "app/ui/workspace_colours.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QString>

#include <functional>
#include <optional>

namespace zivo::mail {

// The small parts the mail room's cards share.

inline const QColor kRoomOrange = QColor::fromRgba(ui::colour::kDeepOrange);
inline const QColor kRoomGreen = QColor::fromRgba(ui::colour::kGreen);
inline const QColor kRoomPurple = QColor::fromRgba(ui::colour::kAccentPurple);
inline const QColor kRoomGrey = QColor::fromRgba(ui::colour::kSoftGrey);

// An action of the room that answers a sentence to show, or none.
using MailAction = std::function<QCoro::Task<std::optional<QString>>()>;

// What a card asks of the room. A card may be gone when its work ends, so
// the room's own calls do nothing once the room is gone.
struct MailRoomCalls {
    // Busy while the action runs, then its sentence (or `done`) as the
    // outcome line.
    std::function<void(MailAction action, std::optional<QString> done)> run;
    // Saves changed settings as such an action.
    std::function<void(Json changes)> save;
    std::function<void(QString text)> showOutcome;
    // The window shows the text as the assistant's mail line and says it.
    std::function<void(QString text)> message;
    std::function<void()> redraw;
};

// One line of text cut with an ellipsis to the width it gets; `text()` keeps
// the whole text.
class OneLine final : public QLabel {
public:
    OneLine(const QString& text, QWidget* parent, bool bold = false);

protected:
    void paintEvent(QPaintEvent*) override;
};

// A filled circle, or the same space left empty.
class Dot final : public QWidget {
public:
    Dot(QColor colour, int side, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor colour_;
};

// Lays `block` out as a collapsed block: its title as a toggle named `name`,
// its subtitle (hidden while empty), then `content` while open. Answers the
// subtitle's label.
QLabel* makeCollapsible(QWidget* block, const QString& title, const QString& subtitle, const QString& name,
                        QWidget* content, bool open, std::function<void(bool)> toggled = {});

// One changed setting, built outside a coroutine.
Json change(const char* key, Json value);

}  // namespace zivo::mail
