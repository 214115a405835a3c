/*
 * Builds the light and the dark theme from fixed colours and turns a theme into a Qt palette.
 * `light` and `dark` each supply a colour scheme and three surface colours, and `build` adds what
 * both share and derives the rest from the scheme. `forBrightness` picks one of the two, and
 * `palette` then maps the finished theme to Qt's colour roles.
 */
#include "app/desktop_theme/zivo_theme.h"

#include <QtGlobal>

namespace zivo::desktop_theme {

namespace {

// Takes an alpha from 0 to 1 and rounds it to Qt's 0 to 255: 0.16 gives 40.8, so 41. It replaces
// any alpha the colour had.
QColor withAlpha(QColor colour, double alpha) {
    colour.setAlpha(qRound(alpha * 255));
    return colour;
}

// A value set here holds for both themes; whatever differs between them has to come in as a
// parameter or through the scheme.
ZivoTheme build(Brightness brightness, const ColourScheme& scheme, QColor pageBackground, QColor textFieldFill,
                QColor navigationBar) {
    ZivoTheme theme;
    theme.brightness = brightness;
    theme.scheme = scheme;
    theme.pageBackground = pageBackground;
    theme.headlineLarge = {900, -0.5};
    theme.headlineMedium = {900, -0.4};
    theme.headlineSmall = {800, 0};
    theme.titleLarge = {800, 0};
    theme.titleMedium = {700, 0};
    // The app bar and the navigation rail take the page's colour, so they change along with it.
    theme.appBarBackground = pageBackground;
    theme.filledButton = {QSizeF(48, 48), 800};
    theme.outlinedButton = {QSizeF(48, 48), 700};
    theme.textButton = {QSizeF(48, 44), 700};
    theme.textFieldFill = textFieldFill;
    theme.chipBorder = scheme.outlineVariant;
    theme.navigationBarBackground = navigationBar;
    // Translucent, so the colour seen depends on what lies behind: 0.16 here, and 0.18 (alpha 46)
    // for the selected segment.
    theme.navigationIndicator = withAlpha(scheme.primary, 0.16);
    theme.navigationRailBackground = pageBackground;
    theme.switchThumbOn = QColor(Qt::white);
    // Fixed, not taken from the scheme: a switch that is on looks the same in both themes.
    theme.switchTrackOn = QColor(0xFF2CC2A3);
    theme.segmentSelected = withAlpha(scheme.primary, 0.18);
    return theme;
}

}  // namespace

// `QColor` ignores the top byte of such a number and makes the colour opaque, so a translucent one
// has to go through `withAlpha`. The named fields must stay in the order in which `ColourScheme`
// declares them.
ZivoTheme ZivoTheme::light() {
    const ColourScheme scheme{
        .primary = QColor(0xFF6E55E8),
        .onPrimary = QColor(Qt::white),
        .secondary = QColor(0xFF15866F),
        .onSecondary = QColor(Qt::white),
        .tertiary = QColor(0xFF3F64CF),
        .onTertiary = QColor(Qt::white),
        .surface = QColor(Qt::white),
        .onSurface = QColor(0xFF1C1A24),
        .onSurfaceVariant = QColor(0xFF48454F),
        .outline = QColor(0xFF79757F),
        .outlineVariant = QColor(0xFFCAC4D0),
        .error = QColor(0xFFBA1A1A),
        .onError = QColor(Qt::white),
    };
    return build(Brightness::light, scheme, QColor(0xFFF6F4FF), QColor(0xFFEFEBFF), QColor(Qt::white));
}

ZivoTheme ZivoTheme::dark() {
    const ColourScheme scheme{
        .primary = QColor(0xFFA996FF),
        .onPrimary = QColor(0xFF231A5C),
        .secondary = QColor(0xFF4FD8BC),
        .onSecondary = QColor(0xFF00382D),
        .tertiary = QColor(0xFF8FA9FF),
        .onTertiary = QColor(0xFF0B2B70),
        .surface = QColor(0xFF1F1C3A),
        .onSurface = QColor(0xFFE6E1EF),
        .onSurfaceVariant = QColor(0xFFC9C4D6),
        .outline = QColor(0xFF938FA0),
        .outlineVariant = QColor(0xFF48455A),
        .error = QColor(0xFFFFB4AB),
        .onError = QColor(0xFF690005),
    };
    // The text field's fill is white at 0.06, an alpha of 15, so it lightens whatever it is
    // painted on. The navigation bar repeats the value of `surface`; change them together to keep
    // them equal.
    return build(Brightness::dark, scheme, QColor(0xFF15132B), withAlpha(QColor(Qt::white), 0.06), QColor(0xFF1F1C3A));
}

// Anything other than dark gets the light theme.
ZivoTheme ZivoTheme::forBrightness(Brightness brightness) {
    return brightness == Brightness::dark ? dark() : light();
}

// `setColor` without a group sets the active, inactive and disabled colours alike, so disabled
// widgets get no dimmer text from here. Roles not named below keep the values of a default
// `QPalette`.
QPalette ZivoTheme::palette() const {
    QPalette out;
    out.setColor(QPalette::Window, pageBackground);
    out.setColor(QPalette::WindowText, scheme.onSurface);
    out.setColor(QPalette::Base, scheme.surface);
    // Translucent in the dark theme, where alternate rows show what is painted beneath them.
    out.setColor(QPalette::AlternateBase, textFieldFill);
    out.setColor(QPalette::Text, scheme.onSurface);
    out.setColor(QPalette::PlaceholderText, scheme.onSurfaceVariant);
    // Buttons take the primary colour, so their text must be `onPrimary` to stay readable; the
    // highlight pair below follows the same rule.
    out.setColor(QPalette::Button, scheme.primary);
    out.setColor(QPalette::ButtonText, scheme.onPrimary);
    out.setColor(QPalette::Highlight, scheme.primary);
    out.setColor(QPalette::HighlightedText, scheme.onPrimary);
    out.setColor(QPalette::Link, scheme.tertiary);
    out.setColor(QPalette::ToolTipBase, scheme.surface);
    out.setColor(QPalette::ToolTipText, scheme.onSurface);
    out.setColor(QPalette::BrightText, scheme.error);
    out.setColor(QPalette::Mid, scheme.outline);
    out.setColor(QPalette::Midlight, scheme.outlineVariant);
    return out;
}

}  // namespace zivo::desktop_theme
