#include "app/home/views/workspace_widgets.h"

#include "app/ui/focus_ring.h"
#include "app/ui/fonts.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/sheet_widgets.h"
#include "app/ui/workspace_colours.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zivo::home {

namespace {

// Points to the pixel size the workspace draws at (one point, one pixel).
int px(double points) {
    return std::max(1, qRound(points));
}

}  // namespace

QFont roundedFont(double size, int weight) {
    QFont font(ui::kZivoRoundedFamily);
    font.setPixelSize(px(size));
    font.setWeight(QFont::Weight(weight));
    return font;
}

QLabel* iconLabel(char16_t glyph, double size, QColor colour, QWidget* parent) {
    auto* label = new QLabel(QString(QChar(glyph)), parent);
    label->setFont(ui::iconFont(size));
    label->setFixedSize(px(size), px(size));
    label->setAlignment(Qt::AlignCenter);
    setLabelColour(label, colour);
    label->setAccessibleName(QString());
    return label;
}

QLabel* textLabel(const QString& text, double size, int weight, QColor colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(roundedFont(size, weight));
    label->setTextFormat(Qt::PlainText);
    setLabelColour(label, colour);
    return label;
}

void setLabelColour(QLabel* label, QColor colour) {
    // Setting a style sheet restyles the label even when it is the same, and
    // panels set their colours on every refresh.
    const QString sheet = colour.isValid() ? QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)) : QString();
    if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
}

QIcon glyphIcon(char16_t glyph, double size, QColor colour) {
    return ui::glyphIcon(ui::materialIconFamily(), glyph, colour, px(size), ui::WhenDisabled::same);
}

Collapsible::Collapsible(char16_t glyph, const QString& title, QWidget* body, int gapBelowTitle, QWidget* parent)
    : QWidget(parent), body_(body), arrow_(iconLabel(0xe5cf, 18, QColor::fromRgba(ui::colour::kGrey))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gapBelowTitle);
    auto* header = new QPushButton(this);
    header->setFlat(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setAccessibleName(title);
    header->setStyleSheet(QStringLiteral("QPushButton { min-height: 36px; padding: 0; border: none; "
                                         "background: transparent; text-align: left; }"
                                         "QPushButton:focus { border: 2px solid %1; border-radius: 12px; }")
                              .arg(ui::zivoTheme(this).glass.primary.name()));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(10);
    if (glyph != 0) row->addWidget(iconLabel(glyph, 17, QColor::fromRgba(ui::colour::kGrey), header));
    row->addWidget(textLabel(title, 12, QFont::Medium, {}, header), 1);
    arrow_->setParent(header);
    row->addWidget(arrow_);
    column->addWidget(header);
    column->addWidget(body_);
    QObject::connect(header, &QPushButton::clicked, this, [this] { setOpen(!isOpen()); });
    setOpen(false);
}

void Collapsible::setOpen(bool open) {
    body_->setVisible(open);
    arrow_->setText(QString(QChar(open ? ui::glyph::kExpandLess : ui::glyph::kExpandMore)));
    if (onOpenChanged_) onOpenChanged_(open);
}

bool Collapsible::isOpen() const {
    return !body_->isHidden();
}

QPushButton* textButton(char16_t glyph, double iconSize, const QString& text, double textSize, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setProperty("flat", true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(roundedFont(textSize, QFont::DemiBold));
    button->setIcon(glyphIcon(glyph, iconSize, ui::zivoTheme(parent ? parent : button).glass.primary));
    button->setIconSize(QSize(px(iconSize), px(iconSize)));
    button->setStyleSheet(QStringLiteral("QPushButton { min-height: 32px; padding: 0 8px; text-align: left; }"));
    return button;
}

QPushButton* filledButton(char16_t glyph, double iconSize, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("filled", true);
    button->setCursor(Qt::PointingHandCursor);
    if (glyph != 0) {
        button->setIcon(glyphIcon(glyph, iconSize, Qt::white));
        button->setIconSize(QSize(px(iconSize), px(iconSize)));
    }
    return button;
}

QPushButton* outlinedButton(char16_t glyph, double iconSize, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(glyphIcon(glyph, iconSize, ui::zivoTheme(parent ? parent : button).glass.primary));
    button->setIconSize(QSize(px(iconSize), px(iconSize)));
    button->setFont(roundedFont(12, QFont::DemiBold));
    button->setStyleSheet(QStringLiteral("QPushButton { min-height: 34px; border-radius: 17px; padding: 0 14px; }"));
    return button;
}

}  // namespace zivo::home
