/*
 * Builds the small parts that settings panels are put together from: grey text, flat button
 * styles, switch rows and bare columns. The functions keep no state; the widgets are created under
 * the parent passed in, and the caller fills or updates them afterwards.
 */
#include "app/home/views/panel_controls.h"

#include "app/ui/label.h"
#include "app/ui/switch_row.h"
#include "app/ui/workspace_colours.h"
#include "app/ui/zivo_theme.h"

#include <QVBoxLayout>

namespace zivo::home {

QColor panelGrey() {
    return QColor::fromRgba(ui::colour::kGrey);
}

QLabel* greyNote(const QString& text, int size, QWidget* parent) {
    return ui::label(text, {.pixelSize = size, .colour = panelGrey(), .rounded = true}, parent);
}

ui::ButtonStyle textButtonStyle(const QWidget* parent, char16_t glyph, int iconSize, int fontSize) {
    // The icon colour is read from the theme at this moment, so a style made earlier keeps the
    // colour it was made with.
    return {.kind = ui::ButtonKind::text,
            .glyph = glyph,
            .iconSize = iconSize,
            .iconColour = ui::zivoTheme(parent).glass.primary,
            .whenDisabled = ui::WhenDisabled::same,
            .fontSize = fontSize,
            .sheet = QStringLiteral("QPushButton { min-height: 32px; padding: 0 8px; text-align: left; }")};
}

// Absence and empty text stay apart: a missing key, a null or the number 5 gives nothing, while an
// empty string comes back as text.
std::optional<QString> optionalText(const Json& map, const char* key) {
    if (!map.is_object()) return std::nullopt;
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? std::optional(json::toQString(*it)) : std::nullopt;
}

ui::SwitchRow* settingRow(const QString& key, char16_t glyph, const QString& title, const QString& line,
                          std::function<void(bool)> onWish, QWidget* parent) {
    // The row starts switched off whatever the real state is; the caller sets that on the returned
    // row.
    auto* row = new ui::SwitchRow(title, line, false,
                                  {.look = ui::SwitchLook::painted,
                                   .rowName = key,
                                   .glyph = glyph,
                                   .title = {.pixelSize = 12, .weight = QFont::Medium},
                                   .line = {.pixelSize = 10, .colour = panelGrey()},
                                   .margins = QMargins(0, 4, 0, 4),
                                   .spacing = 10,
                                   .lineSpacing = 1},
                                  parent);
    row->reportWishes(std::move(onWish));
    return row;
}

QWidget* wrapRows(QWidget* parent) {
    auto* box = new QWidget(parent);
    // Passing the box installs the column on it, so callers can reach it again through layout().
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return box;
}

}  // namespace zivo::home
