/*
 * Builds the label, row, switch style and style sheet that the picker, the card and the wardrobe
 * share. The style sheet finds its widgets by object name and by dynamic properties such as "row"
 * or "muted", which the widgets set on themselves, so a property renamed in one place must be
 * renamed in the other. Colours come from the theme passed in, and nothing here follows a later
 * theme change.
 */
#include "app/my_buddy/views/screen_parts.h"

#include "app/ui/label.h"
#include "app/ui/workspace_colours.h"

#include <QVBoxLayout>

namespace zivo::my_buddy {

// The property lets the screens' style sheet pick the label out, and the palette carries the same
// colour to places that sheet does not reach.
QLabel* mutedLabel(const QString& text, const ui::ZivoTheme& theme) {
    QLabel* label = ui::label(text, {.pixelSize = 13});
    label->setProperty("muted", true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, theme.scheme.onSurfaceVariant);
    label->setPalette(p);
    return label;
}

RowButton::RowButton(const QString& name, const ui::ZivoTheme& theme, QWidget* parent)
    : QPushButton(parent),
      title_(ui::label(QString(), {.pixelSize = 15, .weight = QFont::DemiBold})),
      subtitle_(mutedLabel(QString(), theme)) {
    setObjectName(name);
    setProperty("row", true);
    setCursor(Qt::PointingHandCursor);
    // A push button keeps its whole text's width; this row wraps its lines.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    // The layout sits on the button itself, so adding the labels makes them its children and the
    // button deletes them.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(2);
    // The labels leave clicks to the row.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    subtitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(title_);
    column->addWidget(subtitle_);
}

// The button's own text stays empty, so its accessible name is put together here: "Voice" with
// "Default" below reads "Voice, Default". An empty subtitle is hidden, which also takes its height
// and the spacing out of the row.
void RowButton::setLines(const QString& title, const QString& subtitle) {
    title_->setText(title);
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
    setAccessibleName(subtitle.isEmpty() ? title : title + QStringLiteral(", ") + subtitle);
}

QSize RowButton::sizeHint() const {
    return layout()->sizeHint();
}

QSize RowButton::minimumSizeHint() const {
    return layout()->minimumSize();
}

ui::SwitchRowStyle toggleStyle(const QString& name, const ui::ZivoTheme& theme) {
    // The title a label beside the box, which wraps where a check box's own
    // text would hold the card wider than a small screen.
    return {.look = ui::SwitchLook::box,
            .name = name,
            .title = {.pixelSize = 15, .weight = QFont::DemiBold},
            .line = {.pixelSize = 13, .colour = theme.scheme.onSurfaceVariant}};
}

QString screenStyleSheet(const ui::ZivoTheme& theme) {
    // Two strengths of the primary colour: 25% for checked chips and tonal buttons, 16% for
    // hovered rows and the selected look.
    QColor selected = theme.scheme.primary;
    selected.setAlphaF(0.25f);
    QColor lookSelected = theme.scheme.primary;
    lookSelected.setAlphaF(0.16f);
    // The colours are matched by position: the first arg call fills %1 to %9 in one pass and the
    // second fills %10, the page background. A colour added in the middle shifts the numbers after
    // it.
    return QStringLiteral(
               "#my-buddy-screen, #my-buddy-body, #wardrobe-screen, #wardrobe-body, #wardrobe-frame { background: %10; "
               "}"
               "QScrollArea { background: transparent; border: none; }"
               "#looks-row { background: transparent; }"
               "QLabel, QCheckBox { color: %1; }"
               "QLabel[muted=\"true\"] { color: %2; }"
               "QPushButton[row=\"true\"] { background: transparent; border: none; border-radius: 12px;"
               " text-align: left; }"
               "QPushButton[row=\"true\"]:hover { background: %3; }"
               "QPushButton[chip=\"true\"] { border: 1px solid %4; border-radius: 10px; padding: 7px 12px;"
               " background: transparent; color: %1; font-weight: 700; font-size: 13px; }"
               "QPushButton[chip=\"true\"]:checked { background: %5; border-color: %5; }"
               "QPushButton[chip=\"true\"]:disabled { color: %2; }"
               "QPushButton[segment=\"true\"] { border: 1px solid %4; padding: 8px 14px; background: transparent;"
               " color: %1; font-weight: 700; }"
               "QPushButton[segment=\"true\"]:checked { background: %6; }"
               "QPushButton[tonal=\"true\"], QPushButton[outlined=\"true\"] { border-radius: 18px; padding: 8px 16px;"
               " color: %7; font-weight: 700; }"
               "QPushButton[tonal=\"true\"] { background: %5; border: none; }"
               "QPushButton[outlined=\"true\"] { background: transparent; border: 1px solid %4; }"
               "QToolButton, QPushButton[text-button=\"true\"] { background: transparent; border: none; color: %7;"
               " font-weight: 700; padding: 4px 8px; }"
               "QLineEdit { background: %8; border: none; border-radius: 12px; padding: 10px 12px; color: %1;"
               " font-size: 15px; }"
               "QFrame[look=\"true\"] { border-radius: 16px; border: 2px solid transparent; }"
               "QFrame[look=\"true\"][selected=\"true\"] { background: %9; border-color: %7; }")
        .arg(ui::cssColour(theme.scheme.onSurface), ui::cssColour(theme.scheme.onSurfaceVariant),
             ui::cssColour(lookSelected), ui::cssColour(theme.chipBorder), ui::cssColour(selected),
             ui::cssColour(theme.segmentSelected), ui::cssColour(theme.scheme.primary),
             ui::cssColour(theme.textFieldFill), ui::cssColour(lookSelected))
        .arg(ui::cssColour(theme.pageBackground));
}

}  // namespace zivo::my_buddy
