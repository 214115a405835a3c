#include "app/ui/picker_overlay.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace zivo::ui {

PickerOverlay::PickerOverlay(QWidget* host, const QString& title, const QString& name, QWidget* picker,
                             std::function<void(bool ok)> onClosed)
    : QFrame(host), picker_(picker), onClosed_(std::move(onClosed)) {
    const auto named = [&name](const char* part) {
        return name.isEmpty() ? QString() : name + QLatin1Char('-') + QLatin1String(part);
    };
    setObjectName(named("dialog"));
    // The scrim over the host takes every click, like a modal dialog.
    setAutoFillBackground(true);
    QPalette scrim = palette();
    scrim.setColor(QPalette::Window, QColor(0, 0, 0, 90));
    setPalette(scrim);
    host->installEventFilter(this);

    auto* card = new QFrame;
    card->setObjectName(named("card"));
    card->setAutoFillBackground(true);
    card->setPalette(host->palette());
    card->setFrameShape(QFrame::StyledPanel);
    auto* heading = new QLabel(title);
    QFont f = heading->font();
    f.setPixelSize(16);
    f.setWeight(QFont::Bold);
    heading->setFont(f);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    cancel->setObjectName(named("cancel"));
    ok->setObjectName(named("ok"));
    connect(cancel, &QPushButton::clicked, this, [this] { answer(false); });
    connect(ok, &QPushButton::clicked, this, [this] { answer(true); });
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(ok);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 12);
    column->addWidget(heading);
    column->addWidget(picker);
    column->addLayout(actions);
    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();
    setGeometry(host->rect());
    show();
    raise();
}

void PickerOverlay::answer(bool ok) {
    if (!onClosed_) return;
    auto closed = std::exchange(onClosed_, nullptr);
    hide();
    deleteLater();
    closed(ok);
}

bool PickerOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QFrame::eventFilter(watched, event);
}

}  // namespace zivo::ui
