#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QWidget;

namespace zivo::ui {

// The colour roles of the app's theme for one brightness. The roles the
// design names come from its table; every other role comes from this fixed
// table too (the toolkit makes no tonal scheme from a seed colour).
struct ZivoThemeColours {
    QColor primary, onPrimary, secondary, tertiary;
    QColor surface, onSurface, onSurfaceVariant, outline;
    QColor glass;   // the fill of chips, outlined buttons and text fields
    QColor dialog;  // dialogs, pickers, pop-up menus
    QColor switchTrackOff;
    QColor snackBar, snackAction;
    QColor tooltip;
    QColor selectedChip;
};

ZivoThemeColours zivoThemeColours(bool dark);

// True when the widget's palette shows the dark theme.
bool darkTheme(const QWidget* widget);
// The colours of the theme the widget's palette shows.
ZivoThemeColours zivoThemeColours(const QWidget* widget);

// The widgets' palette: transparent window and base (the organic window
// draws the background), text in on-surface, highlights in primary.
QPalette zivoPalette(bool dark);

// The application style sheet: `ZivoRounded` everywhere, stadium buttons,
// glass chips and fields, rounded tooltips, dialogs and menus, green
// switches and progress.
QString zivoStyleSheet(bool dark);

}  // namespace zivo::ui
