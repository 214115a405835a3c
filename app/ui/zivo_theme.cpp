/*
 * Builds the light and the dark theme from fixed colour tables and turns them into Qt palettes and
 * a style sheet. `buildLight` and `buildDark` each fill the three colour groups and hand them to
 * `build`, which adds the values both themes share. The finished themes are function-local statics
 * handed out by reference. `zivoTheme` finds a widget's theme from the lightness of its window
 * text, so a palette made here also tells later code which theme to draw with.
 */
#include "app/ui/zivo_theme.h"

#include "app/ui/workspace_colours.h"

#include <QWidget>
#include <QtGlobal>

#include <utility>

namespace zivo::ui {

namespace {

QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

// Takes the alpha as a fraction and rounds it to the nearest step of 255: 0.16 gives 40.8, so 41.
QColor withAlpha(QColor colour, double alpha) {
    colour.setAlpha(qRound(alpha * 255));
    return colour;
}

QString css(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

// Members not assigned here, such as the radii and the text field paddings, keep the defaults from
// the struct, so a value that should differ between the themes has to come in as a parameter or be
// derived from one.
ZivoTheme build(Brightness brightness, const ColourScheme& scheme, QColor pageBackground, QColor textFieldFill,
                QColor navigationBar, const GlassColours& glass, const FrameColours& frame) {
    ZivoTheme theme;
    theme.brightness = brightness;
    theme.scheme = scheme;
    theme.pageBackground = pageBackground;
    theme.glass = glass;
    theme.frame = frame;
    theme.headlineLarge = {900, -0.5};
    theme.headlineMedium = {900, -0.4};
    theme.headlineSmall = {800, 0};
    theme.titleLarge = {800, 0};
    theme.titleMedium = {700, 0};
    theme.appBarBackground = pageBackground;
    theme.filledButton = {QSizeF(48, 48), 800};
    theme.outlinedButton = {QSizeF(48, 48), 700};
    theme.textButton = {QSizeF(48, 44), 700};
    theme.textFieldFill = textFieldFill;
    theme.chipBorder = scheme.outlineVariant;
    theme.navigationBarBackground = navigationBar;
    theme.navigationIndicator = withAlpha(scheme.primary, 0.16);
    theme.navigationRailBackground = pageBackground;
    theme.switchThumbOn = QColor(Qt::white);
    theme.switchTrackOn = argb(colour::kBrandEnd);
    theme.segmentSelected = withAlpha(scheme.primary, 0.18);
    return theme;
}

// The designated initialisers must follow the members' declaration order, and a colour left out
// would still compile, as an invalid `QColor`.
ZivoTheme buildLight() {
    const ColourScheme scheme{
        .primary = argb(0xFF6E55E8),
        .onPrimary = QColor(Qt::white),
        .secondary = argb(0xFF15866F),
        .onSecondary = QColor(Qt::white),
        .tertiary = argb(0xFF3F64CF),
        .onTertiary = QColor(Qt::white),
        .surface = QColor(Qt::white),
        .onSurface = argb(0xFF1C1A24),
        .onSurfaceVariant = argb(0xFF48454F),
        .outline = argb(0xFF79757F),
        .outlineVariant = argb(0xFFCAC4D0),
        .error = argb(0xFFBA1A1A),
        .onError = QColor(Qt::white),
    };
    // The selected chip's alpha is cut down by `int`, not rounded as in `withAlpha`: 0.16 * 255 =
    // 40.8 gives 40 here.
    const GlassColours glass{
        .primary = argb(0xFF6B56E6),
        .onPrimary = QColor(Qt::white),
        .secondary = argb(colour::kGreen),
        .tertiary = argb(colour::kBrandMid),
        .surface = argb(0xFFFBFAFF),
        .onSurface = argb(0xFF27243F),
        .onSurfaceVariant = argb(0xFF5E5A7A),
        .outline = argb(0x297A62F0),
        .fill = argb(0xB3FFFFFF),
        .dialog = argb(colour::kDialogLight),
        .switchTrackOff = argb(0x246B56E6),
        .snackBar = argb(0xF24A3BB0),
        .snackAction = argb(0xFF7FF0D6),
        .tooltip = argb(0xE6302A55),
        .selectedChip = QColor(0x6B, 0x56, 0xE6, int(0.16 * 255)),
    };
    // These stay raw `QRgb` values with the alpha in the top byte, so the rim's 0xBF is 191 of
    // 255. The gradient stops are opaque themselves; their translucency is kept apart in
    // `fillAlpha`.
    const FrameColours frame{
        .gradientStart = colour::kBrandStart,
        .gradientMid = colour::kBrandMid,
        .gradientEnd = colour::kBrandEnd,
        .fillAlpha = 0.66,
        .rim = 0xBFFFFFFF,
        .innerEdge = 0x3DFFFFFF,
        .shadow = 0x3A2A1D63,
        .outerGlow = 0x478A72F8,
        .sheen = 0x59FFFFFF,
        .core = 0xD1FBFAFF,
        .button = 0x38FFFFFF,
        .buttonActive = 0x5CFFFFFF,
    };
    return build(Brightness::light, scheme, argb(0xFFF6F4FF), argb(0xFFEFEBFF), QColor(Qt::white), glass, frame);
}

ZivoTheme buildDark() {
    const ColourScheme scheme{
        .primary = argb(0xFFA996FF),
        .onPrimary = argb(0xFF231A5C),
        .secondary = argb(0xFF4FD8BC),
        .onSecondary = argb(0xFF00382D),
        .tertiary = argb(0xFF8FA9FF),
        .onTertiary = argb(0xFF0B2B70),
        .surface = argb(0xFF1F1C3A),
        .onSurface = argb(0xFFE6E1EF),
        .onSurfaceVariant = argb(0xFFC9C4D6),
        .outline = argb(0xFF938FA0),
        .outlineVariant = argb(0xFF48455A),
        .error = argb(0xFFFFB4AB),
        .onError = argb(0xFF690005),
    };
    const GlassColours glass{
        .primary = argb(0xFF9D8BFF),
        .onPrimary = QColor(Qt::white),
        .secondary = argb(colour::kGreen),
        .tertiary = argb(colour::kBrandMid),
        .surface = argb(0xFF1D1B31),
        .onSurface = argb(0xFFF2F0FF),
        .onSurfaceVariant = argb(0xFFB9B5D6),
        .outline = argb(0x24FFFFFF),
        .fill = argb(0x1AFFFFFF),
        .dialog = argb(colour::kDialogDark),
        .switchTrackOff = argb(0x29FFFFFF),
        .snackBar = argb(0xF2332C63),
        .snackAction = argb(0xFF7FF0D6),
        .tooltip = argb(0xF2332C63),
        .selectedChip = QColor(0x9D, 0x8B, 0xFF, int(0.38 * 255)),
    };
    const FrameColours frame{
        .gradientStart = 0xFF5B45C9,
        .gradientMid = 0xFF3A5DC2,
        .gradientEnd = 0xFF168C75,
        .fillAlpha = 0.52,
        .rim = 0x80FFFFFF,
        .innerEdge = 0x24FFFFFF,
        .shadow = 0x73000000,
        .outerGlow = 0x3D7A62F0,
        .sheen = 0x26FFFFFF,
        .core = 0xC7171629,
        .button = 0x29FFFFFF,
        .buttonActive = 0x47FFFFFF,
    };
    // The text field fill is white at 0.06, which is alpha 15 of 255, so it takes on the colour
    // beneath it; the light theme's fill is opaque. `cardPalette` has to allow for both.
    return build(Brightness::dark, scheme, argb(0xFF15132B), withAlpha(QColor(Qt::white), 0.06), argb(0xFF1F1C3A),
                 glass, frame);
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference. C++ runs the initialisation once even when threads race for the first call.
const ZivoTheme& ZivoTheme::light() {
    static const ZivoTheme theme = buildLight();
    return theme;
}

const ZivoTheme& ZivoTheme::dark() {
    static const ZivoTheme theme = buildDark();
    return theme;
}

const ZivoTheme& ZivoTheme::forBrightness(Brightness brightness) {
    return brightness == Brightness::dark ? dark() : light();
}

const ZivoTheme& ZivoTheme::forDark(bool isDark) {
    return isDark ? dark() : light();
}

QPalette ZivoTheme::pagePalette() const {
    QPalette out;
    out.setColor(QPalette::Window, pageBackground);
    out.setColor(QPalette::WindowText, scheme.onSurface);
    out.setColor(QPalette::Base, scheme.surface);
    out.setColor(QPalette::AlternateBase, textFieldFill);
    out.setColor(QPalette::Text, scheme.onSurface);
    out.setColor(QPalette::PlaceholderText, scheme.onSurfaceVariant);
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

QPalette ZivoTheme::cardPalette() const {
    QPalette out = pagePalette();
    out.setColor(QPalette::Window, scheme.surface);
    // The text fields' tint laid over the surface: opaque, as a window
    // without a compositing manager shows anything less as black.
    const QColor tint = textFieldFill;
    const double a = tint.alphaF();
    // Ordinary alpha blending per channel. In the dark theme a is 15 / 255, so over the surface's
    // red of 31 the result is 15 + 29.2, rounded to 44, and the whole fill is (44, 41, 70). In the
    // light theme a is 1 and the tint comes out unchanged.
    const auto mix = [a](int over, int under) { return qRound(over * a + under * (1 - a)); };
    const QColor fill(mix(tint.red(), scheme.surface.red()), mix(tint.green(), scheme.surface.green()),
                      mix(tint.blue(), scheme.surface.blue()));
    out.setColor(QPalette::Button, fill);
    out.setColor(QPalette::ButtonText, scheme.onSurface);
    // The shades of a button's edges are derived from the fill, so they follow it in both themes;
    // 120 means 1.2 times as bright, and 150 in `darker` means divided by 1.5.
    out.setColor(QPalette::Light, fill.lighter(120));
    out.setColor(QPalette::Midlight, fill.lighter(110));
    out.setColor(QPalette::Mid, scheme.outline);
    out.setColor(QPalette::Dark, fill.darker(150));
    out.setColor(QPalette::Shadow, fill.darker(200));
    return out;
}

// The window role is transparent here and says nothing about the theme, so `darkTheme` depends on
// the window text set below staying light in the dark theme and dark in the light one.
QPalette ZivoTheme::glassPalette() const {
    const GlassColours& c = glass;
    QPalette palette;
    for (const auto role : {QPalette::Window, QPalette::Base}) palette.setColor(role, Qt::transparent);
    palette.setColor(QPalette::AlternateBase, c.fill);
    palette.setColor(QPalette::Button, c.fill);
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

QString ZivoTheme::glassStyleSheet() const {
    const GlassColours& c = glass;
    // Each @ word is a placeholder filled in below. Between selectors of equal weight the later
    // rule wins, so the transparent `QWidget` rule must stay ahead of the fields, dialogs and
    // tooltips that paint a background. The `filled` and `chip` properties are matched when a
    // widget is polished, so changing one afterwards needs a repolish to show.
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
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border: 2px solid @primary; }
QPushButton:focus, QCheckBox[chip="true"]:focus, QToolButton:focus { border: 2px solid @primary; }
QPushButton[flat="true"]:focus { border: 2px solid @primary; border-radius: 12px; }
QProgressBar { background: transparent; border: none; }
QProgressBar::chunk { background: @green; }
QDialog, QMenu, QCalendarWidget { background: @dialog; border-radius: 28px; }
QToolTip { background: @tooltip; color: white; border: none; border-radius: 14px; padding: 6px 10px; }
QListView::item { border-radius: 18px; }
)");
    const std::pair<const char*, QColor> roles[] = {
        {"@onSurface", c.onSurface},
        {"@glass", c.fill},
        {"@outline", c.outline},
        {"@primary", c.primary},
        {"@selectedChip", c.selectedChip},
        {"@green", argb(colour::kGreen)},
        {"@dialog", c.dialog},
        {"@tooltip", c.tooltip},
    };
    // Plain text replacement in list order, so no name may be the start of a later one: an
    // `@onSurfaceVariant` listed after `@onSurface` would already have been turned into a colour
    // followed by `Variant`.
    for (const auto& [name, colour] : roles) sheet.replace(QLatin1String(name), css(colour));
    return sheet;
}

bool darkTheme(const QWidget* widget) {
    // Light text means a dark theme: the glass palette's text has a lightness of about 0.97 in the
    // dark theme and 0.19 in the light one, well clear of 0.5 on either side.
    return widget->palette().color(QPalette::WindowText).lightnessF() > 0.5;
}

const ZivoTheme& zivoTheme(const QWidget* widget) {
    return ZivoTheme::forDark(darkTheme(widget));
}

}  // namespace zivo::ui
