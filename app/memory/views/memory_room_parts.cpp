/*
 * Gives the Memory room its look: a painted glass card with a ready column, the style rules for
 * its chips, and a small round dot. A card sets up its layout once and callers fill it through the
 * column. Each paint asks for the theme again, so nothing about light or dark is stored.
 */
#include "app/memory/views/memory_room_parts.h"

#include "app/ui/sheet_widgets.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/zivo_theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zivo::memory::room {

GlassCard::GlassCard(QWidget* parent, const QString& key) : QFrame(parent) {
    setObjectName(key.isEmpty() ? QStringLiteral("memory-card") : key);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(8);
}

// The cast holds because the constructor installs a QVBoxLayout; giving a card another kind of
// layout would break it.
QVBoxLayout* GlassCard::column() const {
    return static_cast<QVBoxLayout*>(layout());
}

void GlassCard::paintEvent(QPaintEvent*) {
    const bool dark = ui::darkTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(dark ? QColor(255, 255, 255, 30) : QColor(255, 255, 255, 230), 1));
    painter.setBrush(dark ? QColor(255, 255, 255, 18) : QColor(255, 255, 255, 175));
    // The half-pixel inset puts the one-pixel outline on whole pixels, so its straight edges stay
    // sharp and inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
}

QString chipRules() {
    return QStringLiteral(
               "QPushButton { border: 1px solid %1; border-radius: 12px; "
               "padding: 4px 12px; background: transparent; }"
               "QPushButton:checked { background: %2; border-color: %3; }"
               "QPushButton:focus { border: 2px solid %3; }")
        .arg(ui::tint(ui::colour::kGrey, 110), ui::tint(ui::colour::kAccentPurple, 60),
             ui::tint(ui::colour::kAccentPurple, 160));
}

QLabel* dot(const QString& key, QColor colour, const QString& tip) {
    auto* label = new QLabel;
    if (!key.isEmpty()) label->setObjectName(key);
    label->setFixedSize(9, 9);
    // name() gives #rrggbb, so any transparency in the colour is dropped.
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(colour.name()));
    label->setToolTip(tip);
    return label;
}

}  // namespace zivo::memory::room
