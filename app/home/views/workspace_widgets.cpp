#include "app/home/views/workspace_widgets.h"

#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/zivo_theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zivo::home {

SwitchRow::SwitchRow(const QString& key, char16_t glyph, const QString& title, const QString& subtitle,
                     std::function<void(bool)> onChange, QWidget* parent)
    : QWidget(parent), switch_(new ui::Switch(this)) {
    if (!key.isEmpty()) setObjectName(key);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    if (glyph != 0) {
        icon_ = ui::iconLabel(glyph, 18, QColor::fromRgba(ui::colour::kGrey), this);
        row->addWidget(icon_, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(
        ui::label(title, {.pixelSize = 12, .weight = QFont::Medium, .rounded = true, .wraps = false}, this));
    subtitle_ =
        ui::label(subtitle, {.pixelSize = 10, .colour = QColor::fromRgba(ui::colour::kGrey), .rounded = true}, this);
    subtitle_->setVisible(!subtitle.isEmpty());
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    switch_->setAccessibleName(title);
    // The row shows the state's value; a click only reports the wish.
    QObject::connect(switch_, &QAbstractButton::clicked, this, [this, onChange](bool wanted) {
        switch_->setChecked(!wanted);
        if (onChange) onChange(wanted);
    });
}

void SwitchRow::setOn(bool on) {
    if (switch_->isChecked() != on) switch_->setChecked(on);
}

void SwitchRow::setSubtitle(const QString& subtitle) {
    if (subtitle_->text() != subtitle) subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

void SwitchRow::setIcon(char16_t glyph) {
    if (icon_) icon_->setText(QString(QChar(glyph)));
}

Collapsible::Collapsible(char16_t glyph, const QString& title, QWidget* body, int gapBelowTitle, QWidget* parent)
    : QWidget(parent),
      body_(body),
      arrow_(ui::iconLabel(ui::glyph::kExpandMore, 18, QColor::fromRgba(ui::colour::kGrey))) {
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
                              .arg(ui::zivoThemeColours(this).primary.name()));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(10);
    if (glyph != 0) row->addWidget(ui::iconLabel(glyph, 17, QColor::fromRgba(ui::colour::kGrey), header));
    row->addWidget(
        ui::label(title, {.pixelSize = 12, .weight = QFont::Medium, .rounded = true, .wraps = false}, header), 1);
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

}  // namespace zivo::home
