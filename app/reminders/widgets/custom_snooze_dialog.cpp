#include "app/reminders/widgets/custom_snooze_dialog.h"

#include "app/reminders/plan/buddy_lines.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <utility>

namespace zivo::reminders {

CustomSnoozeDialog* CustomSnoozeDialog::open(QWidget* host, Closed onClosed) {
    auto* dialog = new CustomSnoozeDialog(host, std::move(onClosed));
    dialog->setGeometry(host->rect());
    dialog->show();
    dialog->raise();
    return dialog;
}

CustomSnoozeDialog::CustomSnoozeDialog(QWidget* host, Closed onClosed)
    : QFrame(host), onClosed_(std::move(onClosed)), choice_(new QLabel), slider_(new QSlider(Qt::Horizontal)) {
    setObjectName(QStringLiteral("custom-snooze-dialog"));
    // The scrim over the host takes every click, like a modal dialog.
    setAutoFillBackground(true);
    QPalette scrim = palette();
    scrim.setColor(QPalette::Window, QColor(0, 0, 0, 90));
    setPalette(scrim);
    host->installEventFilter(this);

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("custom-snooze-card"));
    card->setAutoFillBackground(true);
    card->setFrameShape(QFrame::StyledPanel);
    auto* title = new QLabel(QStringLiteral("Snooze for how long?"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    QFont big = choice_->font();
    big.setPixelSize(24);
    big.setWeight(QFont::ExtraBold);
    choice_->setFont(big);
    choice_->setAlignment(Qt::AlignCenter);
    slider_->setRange(1, 48);  // 5-minute steps
    slider_->setValue(9);
    connect(slider_, &QSlider::valueChanged, this, &CustomSnoozeDialog::showChoice);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* snooze = new QPushButton(QStringLiteral("Snooze"));
    cancel->setObjectName(QStringLiteral("custom-snooze-cancel"));
    snooze->setObjectName(QStringLiteral("custom-snooze-ok"));
    connect(cancel, &QPushButton::clicked, this, [this] { answer(false); });
    connect(snooze, &QPushButton::clicked, this, [this] { answer(true); });

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(snooze);
    auto* column = new QVBoxLayout(card);
    column->addWidget(title);
    column->addWidget(choice_);
    column->addWidget(slider_);
    column->addLayout(actions);
    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();
    showChoice();
}

int CustomSnoozeDialog::minutes() const {
    return slider_->value() * 5;
}

void CustomSnoozeDialog::showChoice() {
    const QString words = BuddyLines::formatMinutes(std::chrono::minutes(minutes()));
    choice_->setText(words);
    slider_->setToolTip(words);
}

void CustomSnoozeDialog::answer(bool snooze) {
    if (!onClosed_) return;
    Closed closed = std::exchange(onClosed_, nullptr);
    hide();
    deleteLater();
    closed(snooze ? std::optional<Microseconds>(std::chrono::minutes(minutes())) : std::nullopt);
}

bool CustomSnoozeDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QFrame::eventFilter(watched, event);
}

}  // namespace zivo::reminders
