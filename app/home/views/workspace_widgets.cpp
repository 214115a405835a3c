/*
 * Builds a title row that shows or hides the body widget under it. A click calls setOpen() with
 * the opposite of isOpen(); setOpen() changes the body, then the arrow, then tells the listener,
 * which so finds the section in its new state. Openness is not stored apart: the body's own hidden
 * flag is the state.
 */
#include "app/home/views/workspace_widgets.h"

#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/zivo_theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zivo::home {

Collapsible::Collapsible(char16_t glyph, const QString& title, QWidget* body, int gapBelowTitle, QWidget* parent)
    : QWidget(parent),
      body_(body),
      arrow_(ui::glyphLabel(ui::glyph::kExpandMore, {.size = 18, .colour = QColor::fromRgba(ui::colour::kGrey)})) {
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
    // Glyph 0 means a title row without a leading glyph.
    if (glyph != 0)
        row->addWidget(ui::glyphLabel(glyph, {.size = 17, .colour = QColor::fromRgba(ui::colour::kGrey)}, header));
    row->addWidget(
        ui::label(title, {.pixelSize = 12, .weight = QFont::Medium, .rounded = true, .wraps = false}, header), 1);
    // The arrow is made in the initialiser list, before the header exists, so it gets its parent
    // here.
    arrow_->setParent(header);
    row->addWidget(arrow_);
    column->addWidget(header);
    column->addWidget(body_);
    QObject::connect(header, &QPushButton::clicked, this, [this] { setOpen(!isOpen()); });
    // Starts closed; no listener can be set yet, so none is told.
    setOpen(false);
}

void Collapsible::setOpen(bool open) {
    body_->setVisible(open);
    arrow_->setText(QString(QChar(open ? ui::glyph::kExpandLess : ui::glyph::kExpandMore)));
    if (onOpenChanged_) onOpenChanged_(open);
}

bool Collapsible::isOpen() const {
    // isVisible() would be false for an open section inside a hidden parent; isHidden() looks at
    // the body's own flag.
    return !body_->isHidden();
}

}  // namespace zivo::home
