/*
 * Lays out a static page with an icon, a heading and a line of text in one centred column; it is
 * built once and has no updates.
 */
#include "app/home/views/room_placeholder.h"

#include "app/ui/label.h"
#include "app/ui/workspace_colours.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zivo::home {

RoomPlaceholder::RoomPlaceholder(const QString& key, char16_t glyph, const QString& title, const QString& line,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(key);
    setAccessibleName(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    // Spare height is shared one part above to two below: of 300 points, 100 go above, which keeps
    // the content over the middle.
    column->addStretch(1);
    column->addWidget(ui::glyphLabel(glyph, {.size = 40, .colour = QColor::fromRgba(ui::colour::kAccentPurple)}, this),
                      0, Qt::AlignHCenter);
    auto* heading =
        ui::label(title, {.pixelSize = 18, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, this);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto* text = ui::label(
        line, {.pixelSize = 12, .colour = QColor::fromRgba(ui::colour::kGrey), .rounded = true, .wraps = false}, this);
    text->setAlignment(Qt::AlignCenter);
    // Lets a long line break instead of widening the room.
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch(2);
}

}  // namespace zivo::home
