/*
 * Puts one child widget inside a padded layout and paints a rounded translucent card behind it.
 */
#include "app/home/views/glass_panel.h"

#include "app/ui/zivo_theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zivo::home {

GlassPanel::GlassPanel(QWidget* child, QMargins padding, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    layout->addWidget(child);
}

void GlassPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = ui::darkTheme(this);
    // The top byte is the opacity: 0x14 is 20 of 255, about 8%.
    painter.setBrush(QColor::fromRgba(dark ? 0x14FFFFFF : 0x8CFFFFFF));
    painter.setPen(QPen(QColor::fromRgba(dark ? 0x1FFFFFFF : 0xB3FFFFFF), 1));
    // Half a pixel inwards keeps the 1-pixel border whole.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
}

}  // namespace zivo::home
