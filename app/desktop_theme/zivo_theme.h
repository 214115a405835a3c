#pragma once

#include <QColor>
#include <QPalette>
#include <QSizeF>

namespace zivo::desktop_theme {

// Which theme: the desktop views take the dark one when their display is dark.
enum class Brightness { light, dark };

// The colour roles of the theme. The listed roles are the design's own; the
// rest would come from a scheme generated from the seed, which Qt does not
// make, so they are fixed here once (see the README).
struct ColourScheme {
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor tertiary;
    QColor onTertiary;
    QColor surface;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
    QColor error;
    QColor onError;
};

// Changes to the engine's default text style: weight 100..900, letter
// spacing in points (0: the default).
struct TextStyleChange {
    int weight = 400;
    double letterSpacing = 0;
};

// A button's smallest size and its label's weight; every button is a stadium.
struct ButtonStyle {
    QSizeF minimumSize;
    int labelWeight = 400;
};

// The visual theme of the desktop views (strip, pop-up, entrance overlay):
// a plain value, built on request.
struct ZivoTheme {
    static constexpr QRgb kSeed = 0xFF8A72F8;

    Brightness brightness = Brightness::light;
    ColourScheme scheme;
    QColor pageBackground;

    TextStyleChange headlineLarge;
    TextStyleChange headlineMedium;
    TextStyleChange headlineSmall;
    TextStyleChange titleLarge;
    TextStyleChange titleMedium;

    // The app bar sits on the page background, untinted, title at the start.
    QColor appBarBackground;
    double cardRadius = 22;  // surface colour, no elevation, margin or border
    ButtonStyle filledButton;
    ButtonStyle outlinedButton;
    ButtonStyle textButton;
    // Filled text fields without a visible border.
    QColor textFieldFill;
    double textFieldRadius = 18;
    double textFieldPaddingX = 18;
    double textFieldPaddingY = 16;
    double textFieldLabelGap = 4;
    int chipLabelWeight = 700;  // label large in the on-surface colour
    QColor chipBorder;
    QColor navigationBarBackground;
    QColor navigationIndicator;
    double navigationLabelSize = 12;
    int navigationLabelWeight = 700;
    QColor navigationRailBackground;
    // A selected switch; an unselected one keeps the engine's defaults.
    QColor switchThumbOn;
    QColor switchTrackOn;
    QColor segmentSelected;
    int segmentLabelWeight = 700;
    double bottomSheetRadius = 28;  // top corners only; a drag handle shows
    double dialogRadius = 28;
    double snackBarRadius = 22;  // floating

    static ZivoTheme light();
    static ZivoTheme dark();
    static ZivoTheme forBrightness(Brightness brightness);

    // The theme as a Qt palette for the views' widgets.
    QPalette palette() const;
};

}  // namespace zivo::desktop_theme
