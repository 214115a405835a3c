#include "app/ui/zivo_theme.h"

#include "app/ui/workspace_colours.h"

#include <QWidget>

namespace zivo::ui {

namespace {

QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

QString css(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

}  // namespace

ZivoThemeColours zivoThemeColours(bool dark) {
    if (dark) {
        return {argb(0xFF9D8BFF),          Qt::white,        argb(0xFF26A58B),
                argb(0xFF5F86F0),          argb(0xFF1D1B31), argb(0xFFF2F0FF),
                argb(0xFFB9B5D6),          argb(0x24FFFFFF), argb(0x1AFFFFFF),
                argb(colour::kDialogDark), argb(0x29FFFFFF), argb(0xF2332C63),
                argb(0xFF7FF0D6),          argb(0xF2332C63), QColor(0x9D, 0x8B, 0xFF, int(0.38 * 255))};
    }
    return {argb(0xFF6B56E6),           Qt::white,        argb(0xFF26A58B),
            argb(0xFF5F86F0),           argb(0xFFFBFAFF), argb(0xFF27243F),
            argb(0xFF5E5A7A),           argb(0x297A62F0), argb(0xB3FFFFFF),
            argb(colour::kDialogLight), argb(0x246B56E6), argb(0xF24A3BB0),
            argb(0xFF7FF0D6),           argb(0xE6302A55), QColor(0x6B, 0x56, 0xE6, int(0.16 * 255))};
}

bool darkTheme(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText).lightnessF() > 0.5;
}

ZivoThemeColours zivoThemeColours(const QWidget* widget) {
    return zivoThemeColours(darkTheme(widget));
}

QPalette zivoPalette(bool dark) {
    const ZivoThemeColours c = zivoThemeColours(dark);
    QPalette palette;
    for (const auto role : {QPalette::Window, QPalette::Base}) palette.setColor(role, Qt::transparent);
    palette.setColor(QPalette::AlternateBase, c.glass);
    palette.setColor(QPalette::Button, c.glass);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, c.onSurface);
    palette.setColor(QPalette::PlaceholderText, c.onSurfaceVariant);
    palette.setColor(QPalette::Highlight, c.primary);
    palette.setColor(QPalette::HighlightedText, c.onPrimary);
    palette.setColor(QPalette::Link, c.primary);
    palette.setColor(QPalette::ToolTipBase, c.tooltip);
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::Mid, c.outline);
    return palette;
}

QString zivoStyleSheet(bool dark) {
    const ZivoThemeColours c = zivoThemeColours(dark);
    QString sheet = QStringLiteral(R"(
* { font-family: "ZivoRounded"; color: @onSurface; }
QWidget { background: transparent; }
QPushButton { min-height: 40px; border-radius: 20px; padding: 0 18px; background: @glass; border: 1px solid @outline; }
QPushButton[filled="true"] { background: @primary; color: white; font-size: 12pt; font-weight: 600; border: none; }
QPushButton[flat="true"] { background: transparent; color: @primary; border: none; }
QToolButton { border-radius: 16px; }
QCheckBox[chip="true"] { background: @glass; border: 1px solid @outline; border-radius: 16px; padding: 6px 12px; }
QCheckBox[chip="true"]:checked { background: @selectedChip; }
QCheckBox[chip="true"]::indicator { width: 0; height: 0; }
QLineEdit, QTextEdit, QPlainTextEdit { background: @glass; border: 1px solid @outline; border-radius: 20px; padding: 14px 16px; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border: 1px solid @primary; }
QPushButton:focus, QCheckBox[chip="true"]:focus { border: 2px solid @primary; }
QPushButton[flat="true"]:focus { border: 2px solid @primary; border-radius: 12px; }
QProgressBar { background: transparent; border: none; }
QProgressBar::chunk { background: @green; }
QDialog, QMenu, QCalendarWidget { background: @dialog; border-radius: 28px; }
QToolTip { background: @tooltip; color: white; border: none; border-radius: 14px; padding: 6px 10px; }
QListView::item { border-radius: 18px; }
)");
    const std::pair<const char*, QColor> roles[] = {
        {"@onSurface", c.onSurface},
        {"@glass", c.glass},
        {"@outline", c.outline},
        {"@primary", c.primary},
        {"@selectedChip", c.selectedChip},
        {"@green", QColor::fromRgba(colour::kGreen)},
        {"@dialog", c.dialog},
        {"@tooltip", c.tooltip},
    };
    for (const auto& [name, colour] : roles) sheet.replace(QLatin1String(name), css(colour));
    return sheet;
}

}  // namespace zivo::ui
