#pragma once

#include <QColor>
#include <QPalette>
#include <QRgb>
#include <QSizeF>
#include <QString>

#include <array>

class QWidget;

namespace zivo::ui {

// Which theme: the dark one when the display (or the window's setting) is dark.
enum class Brightness { light, dark };

// The roles of the opaque pages: the desktop views (strip, pop-up, entrance
// overlay) and the reminder and My Buddy screens draw a page of their own.
// The listed roles are the design's own; the rest would come from a scheme
// generated from the seed colour (`colour::kBrandStart`), which Qt does not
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

// The roles of the main window's widgets, which lie as glass on the
// background the window paints itself, so their fills are translucent.
struct GlassColours {
    QColor primary, onPrimary, secondary, tertiary;
    QColor surface, onSurface, onSurfaceVariant, outline;
    QColor fill;    // the fill of chips, outlined buttons and text fields
    QColor dialog;  // dialogs, pickers, pop-up menus
    QColor switchTrackOff;
    QColor snackBar, snackAction;
    QColor tooltip;
    QColor selectedChip;
};

// The main window's organic frame, which its painters write straight into
// pixels: the body's three-stop gradient (at `fillAlpha`), its rim, inner
// edge, shadow, outer glow and sheen, the voice orb's core, and the round
// buttons at rest and lit.
struct FrameColours {
    QRgb gradientStart, gradientMid, gradientEnd;
    double fillAlpha;
    QRgb rim, innerEdge, shadow, outerGlow, sheen, core, button, buttonActive;

    std::array<QRgb, 3> gradient() const { return {gradientStart, gradientMid, gradientEnd}; }
};

// Changes to the engine's default text style: weight 100..900, letter
// spacing in points (0: the default).
struct TextStyleChange {
    int weight = 400;
    double letterSpacing = 0;
};

// A button's smallest size and its label's weight; every button is a stadium.
struct ButtonSize {
    QSizeF minimumSize;
    int labelWeight = 400;
};

// The app's visual theme for one brightness, built once: the pages' roles
// and shapes, the glass roles of the main window's widgets and the colours
// of the frame they lie in.
struct ZivoTheme {
    Brightness brightness = Brightness::light;
    ColourScheme scheme;
    QColor pageBackground;
    GlassColours glass;
    FrameColours frame;

    TextStyleChange headlineLarge;
    TextStyleChange headlineMedium;
    TextStyleChange headlineSmall;
    TextStyleChange titleLarge;
    TextStyleChange titleMedium;

    // The app bar sits on the page background, untinted, title at the start.
    QColor appBarBackground;
    double cardRadius = 22;  // surface colour, no elevation, margin or border
    ButtonSize filledButton;
    ButtonSize outlinedButton;
    ButtonSize textButton;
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

    static const ZivoTheme& light();
    static const ZivoTheme& dark();
    static const ZivoTheme& forBrightness(Brightness brightness);
    static const ZivoTheme& forDark(bool dark);

    // The pages' palette: window = page background, base = surface.
    QPalette pagePalette() const;
    // A card drawn on its own over a page or a panel: window = surface, text
    // in on-surface, and its plain buttons an opaque tonal fill with
    // on-surface text, so they read in the dark theme as in the light one.
    QPalette cardPalette() const;
    // The main window's palette: transparent window and base (the organic
    // window draws the background), text in on-surface, highlights in primary.
    QPalette glassPalette() const;
    // The main window's style sheet: `ZivoRounded` everywhere, stadium
    // buttons, glass chips and fields, rounded tooltips, dialogs and menus,
    // green switches and progress.
    QString glassStyleSheet() const;
};

// True when the widget's palette shows the dark theme.
bool darkTheme(const QWidget* widget);
// The theme the widget's palette shows.
const ZivoTheme& zivoTheme(const QWidget* widget);

}  // namespace zivo::ui
