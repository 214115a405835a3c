/*
 * Puts a card with a shortened title, the snooze chips and a delete button over the host, and
 * turns the user's action into one optional duration. Chips, delete button, clicks beside the card
 * and Escape all end in answer(), which takes the callback out, hides the sheet, schedules its
 * deletion and then calls back. Use open() to create it: it also shows and raises the sheet and
 * gives it the focus. The embedded flag switches between a centred card of limited width and one
 * spanning the bottom.
 */
#include "app/reminders/widgets/snooze_sheet.h"

#include "app/reminders/widgets/snooze_choices.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace zivo::reminders {

SnoozeSheet* SnoozeSheet::open(QWidget* host, const QString& title, const ui::ZivoTheme& theme, bool embedded,
                               Closed onClosed) {
    auto* sheet = new SnoozeSheet(host, title, theme, embedded, std::move(onClosed));
    sheet->show();
    sheet->raise();
    sheet->setFocus();
    return sheet;
}

SnoozeSheet::SnoozeSheet(QWidget* host, const QString& title, const ui::ZivoTheme& theme, bool embedded,
                         Closed onClosed)
    : ui::ModalOverlay(host), onClosed_(std::move(onClosed)), card_(new QFrame) {
    setObjectName(QStringLiteral("snooze-sheet"));
    setFocusPolicy(Qt::StrongFocus);

    card_->setObjectName(QStringLiteral("snooze-sheet-card"));
    card_->setAttribute(Qt::WA_StyledBackground);
    const double radius = embedded ? theme.dialogRadius : theme.bottomSheetRadius;
    // The zero bottom corners have to follow the general border-radius, as the later declaration
    // wins; the selector depends on the object name set above.
    card_->setStyleSheet(
        QStringLiteral("#snooze-sheet-card { background: %1; border-radius: %2px; %3 }")
            .arg(theme.scheme.surface.name())
            .arg(radius)
            .arg(embedded ? QString()
                          : QStringLiteral("border-bottom-left-radius: 0; border-bottom-right-radius: 0;")));
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);

    auto* heading = new QLabel;
    heading->setObjectName(QStringLiteral("snooze-sheet-title"));
    // Plain text shows a title containing markup as it was typed.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    QFont big = heading->font();
    big.setPixelSize(22);
    big.setWeight(QFont::Bold);
    heading->setFont(big);
    // At most two lines, the second cut with an ellipsis.
    const QFontMetrics metrics(big);
    // The width the text gets: the card's width less the 24-pixel margins on both sides. An
    // embedded sheet in an 800-wide host has 420 - 48 = 372. The formula must match the fixed
    // width set on the card below, or the title is cut for the wrong width.
    const int lineWidth =
        (embedded ? std::min(420, std::max(host->width() - 32, 200)) : std::max(host->width(), 200)) - 48;
    const auto fits = [&](const QString& text) {
        // The limit sits just under three lines: with a line spacing of 26 it is 77, so two lines
        // of about 52 pass and three of about 78 don't.
        return metrics.boundingRect(QRect(0, 0, lineWidth, 100000), Qt::TextWordWrap, text).height() <
               3 * metrics.lineSpacing() - 1;
    };
    QString shown = title;
    if (!fits(shown)) {
        QString kept = title;
        while (!kept.isEmpty() && !fits(kept + QStringLiteral("…")))
            kept.chop(std::max<qsizetype>(1, kept.size() / 20));
        shown = kept.trimmed() + QStringLiteral("…");
    }
    heading->setText(shown);
    QPalette ink = heading->palette();
    ink.setColor(QPalette::WindowText, theme.scheme.onSurface);
    heading->setPalette(ink);
    column->addWidget(heading);

    auto* prompt = new QLabel(QStringLiteral("Snooze for…"));
    prompt->setPalette(ink);
    column->addWidget(prompt);
    column->addWidget(new SnoozeChoices(theme, [this](Microseconds duration) { answer(duration); }));

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    auto* remove = new QPushButton(QStringLiteral("Delete reminder"));
    remove->setObjectName(QStringLiteral("delete-reminder"));
    remove->setAccessibleName(QStringLiteral("Delete reminder"));
    remove->setCursor(Qt::PointingHandCursor);
    remove->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                         " text-align: left; font-weight: 700; min-height: 0px; padding: 8px 0; }"
                                         "QPushButton:focus { border: 2px solid %1; border-radius: 12px; }")
                              .arg(theme.scheme.error.name()));
    // Zero stands for deletion, so the receiver has to test for it before treating the value as a
    // snooze length.
    connect(remove, &QPushButton::clicked, this, [this] { answer(Microseconds{0}); });
    column->addWidget(remove);

    auto* outer = new QVBoxLayout(this);
    if (embedded) {
        card_->setFixedWidth(std::min(420, std::max(host->width() - 32, 200)));
        outer->addStretch();
        outer->addWidget(card_, 0, Qt::AlignHCenter);
        outer->addStretch();
    } else {
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addStretch();
        outer->addWidget(card_);
    }
}

void SnoozeSheet::answer(std::optional<Microseconds> choice) {
    if (!onClosed_) return;
    // Taking the callback out first means a repeated answer finds it empty and returns.
    Closed closed = std::exchange(onClosed_, nullptr);
    hide();
    // Deferred, since the call may come from a signal of one of the sheet's own children.
    deleteLater();
    closed(choice);
}

void SnoozeSheet::mousePressEvent(QMouseEvent* event) {
    // Presses that the card's contents leave unhandled travel up to the sheet too, so the position
    // is tested. Both sides are in the sheet's coordinates, the card being its direct child.
    if (!card_->geometry().contains(event->position().toPoint())) answer(std::nullopt);
}

void SnoozeSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        answer(std::nullopt);
        return;
    }
    ui::ModalOverlay::keyPressEvent(event);
}

}  // namespace zivo::reminders
