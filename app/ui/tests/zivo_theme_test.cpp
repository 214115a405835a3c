/*
 * Pins the theme's colours, shapes and type to exact values for light and dark, so an accidental
 * change to a design value fails here. It also checks that the palettes and the style sheet
 * derived from a theme carry those values on to Qt widgets.
 */
#include "app/ui/zivo_theme.h"

#include <gtest/gtest.h>

namespace zivo::ui {
namespace {

struct Expected {
    ZivoTheme theme;
    // The rows below fill these in this order. All share one type, so two swapped values would
    // still compile and show up only as failed checks.
    QRgb primary, onPrimary, secondary, tertiary, surface, background, navigationBar, textFieldFill;
};

TEST(ZivoTheme, TheNamedRolesAreExactInBothBrightnesses) {
    const Expected cases[] = {
        {ZivoTheme::light(), 0xFF6E55E8, 0xFFFFFFFF, 0xFF15866F, 0xFF3F64CF, 0xFFFFFFFF, 0xFFF6F4FF, 0xFFFFFFFF,
         0xFFEFEBFF},
        {ZivoTheme::dark(), 0xFFA996FF, 0xFF231A5C, 0xFF4FD8BC, 0xFF8FA9FF, 0xFF1F1C3A, 0xFF15132B, 0xFF1F1C3A,
         0x0FFFFFFF},
    };
    for (const Expected& e : cases) {
        const ZivoTheme& t = e.theme;
        EXPECT_EQ(t.scheme.primary.rgba(), e.primary);
        EXPECT_EQ(t.scheme.onPrimary.rgba(), e.onPrimary);
        EXPECT_EQ(t.scheme.secondary.rgba(), e.secondary);
        EXPECT_EQ(t.scheme.tertiary.rgba(), e.tertiary);
        EXPECT_EQ(t.scheme.surface.rgba(), e.surface);
        // The page, the app bar and the navigation rail share one expected background; only the
        // navigation bar has its own.
        EXPECT_EQ(t.pageBackground.rgba(), e.background);
        EXPECT_EQ(t.appBarBackground.rgba(), e.background);
        EXPECT_EQ(t.navigationRailBackground.rgba(), e.background);
        EXPECT_EQ(t.navigationBarBackground.rgba(), e.navigationBar);
        // rgba() holds alpha in the top byte and is not premultiplied: the dark fill 0x0FFFFFFF is
        // white at 15 / 255, about 6 %.
        EXPECT_EQ(t.textFieldFill.rgba(), e.textFieldFill);
        // The primary colour at 16 % marks the navigation's selection.
        EXPECT_EQ(t.navigationIndicator.rgb(), t.scheme.primary.rgb());
        // 0.16 × 255 is 40.8, which rounds to 41. The check before it uses rgb(), which leaves
        // alpha out, so the two together cover colour and strength.
        EXPECT_EQ(t.navigationIndicator.alpha(), 41);
        EXPECT_EQ(t.chipBorder, t.scheme.outlineVariant);
    }
}

TEST(ZivoTheme, ASelectedSwitchIsWhiteOnGreenInBothBrightnesses) {
    for (const ZivoTheme& t : {ZivoTheme::light(), ZivoTheme::dark()}) {
        EXPECT_EQ(t.switchThumbOn.rgba(), 0xFFFFFFFFu);
        EXPECT_EQ(t.switchTrackOn.rgba(), 0xFF2CC2A3u);
    }
}

TEST(ZivoTheme, ShapesAndTypeFollowTheDesign) {
    const ZivoTheme t = ZivoTheme::light();
    EXPECT_EQ(t.cardRadius, 22);
    EXPECT_EQ(t.dialogRadius, 28);
    EXPECT_EQ(t.bottomSheetRadius, 28);
    EXPECT_EQ(t.snackBarRadius, 22);
    EXPECT_EQ(t.headlineLarge.weight, 900);
    EXPECT_EQ(t.headlineLarge.letterSpacing, -0.5);
    // This comparison is exact, and -0.4 has no exact binary form, so the value must be kept as a
    // double; one stored as a float would not be equal.
    EXPECT_EQ(t.headlineMedium.letterSpacing, -0.4);
    EXPECT_EQ(t.titleMedium.weight, 700);
    EXPECT_EQ(t.textButton.minimumSize, QSizeF(48, 44));
    EXPECT_EQ(t.filledButton.labelWeight, 800);
}

TEST(ZivoTheme, ThePaletteCarriesThePageAndTheScheme) {
    // Each palette is compared with its own theme's fields, so this holds the mapping of roles and
    // not the colours, which the tests above fix.
    for (const Brightness b : {Brightness::light, Brightness::dark}) {
        const ZivoTheme t = ZivoTheme::forBrightness(b);
        EXPECT_EQ(t.brightness, b);
        const QPalette p = t.pagePalette();
        EXPECT_EQ(p.color(QPalette::Window), t.pageBackground);
        EXPECT_EQ(p.color(QPalette::Base), t.scheme.surface);
        EXPECT_EQ(p.color(QPalette::Highlight), t.scheme.primary);
        EXPECT_EQ(p.color(QPalette::HighlightedText), t.scheme.onPrimary);
        EXPECT_EQ(p.color(QPalette::Text), t.scheme.onSurface);
    }
}

TEST(ZivoThemeTest, NamedRolesPerBrightness) {
    EXPECT_EQ(ZivoTheme::light().glass.primary.rgba(), 0xFF6B56E6);
    EXPECT_EQ(ZivoTheme::dark().glass.primary.rgba(), 0xFF9D8BFF);
    EXPECT_EQ(ZivoTheme::dark().glass.surface.rgba(), 0xFF1D1B31);
    // 0xB3 is 179 of 255, about 70 % opaque; the dark fill's 0x1A is 26, about 10 %.
    EXPECT_EQ(ZivoTheme::light().glass.fill.alpha(), 0xB3);
    EXPECT_EQ(ZivoTheme::dark().glass.fill.alpha(), 0x1A);
    // A fully transparent window colour lets whatever is painted behind the widgets show through.
    EXPECT_EQ(ZivoTheme::light().glassPalette().color(QPalette::Window).alpha(), 0);
    EXPECT_EQ(ZivoTheme::dark().glassPalette().color(QPalette::Text).rgba(), 0xFFF2F0FF);
    const QString sheet = ZivoTheme::light().glassStyleSheet();
    EXPECT_TRUE(sheet.contains("ZivoRounded"));
    EXPECT_FALSE(sheet.contains('@'));
}

}  // namespace
}  // namespace zivo::ui
