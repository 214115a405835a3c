/*
 * Checks how portal values convert to booleans, with wrapped, unknown and wrongly typed input, and
 * that ManualAppearance signals real changes alone.
 */
#include "platform/appearance/appearance.h"

#include <QDBusVariant>

#include <gtest/gtest.h>

namespace zivo::platform {
namespace {

TEST(AppearanceTest, ColourSchemeAsThePortalSaysIt) {
    EXPECT_EQ(prefersDark(QVariant::fromValue(1u)), true);
    EXPECT_EQ(prefersDark(QVariant::fromValue(0u)), false);
    EXPECT_EQ(prefersDark(QVariant::fromValue(2u)), false);
    // The same value inside one more variant, as the portal's older Read answers.
    EXPECT_EQ(prefersDark(QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u)))), true);
    EXPECT_EQ(prefersDark(QVariant::fromValue(7u)), std::nullopt);
    EXPECT_EQ(prefersDark(QVariant(QStringLiteral("dark"))), std::nullopt);
    EXPECT_EQ(prefersDark(QVariant()), std::nullopt);
}

TEST(AppearanceTest, AnimationSwitchAsThePortalSaysIt) {
    EXPECT_EQ(animationsEnabled(QVariant(false)), false);
    EXPECT_EQ(animationsEnabled(QVariant::fromValue(QDBusVariant(QVariant(true)))), true);
    // An integer 1 is no boolean here, although QVariant could convert it.
    EXPECT_EQ(animationsEnabled(QVariant(1)), std::nullopt);
}

TEST(AppearanceTest, EveryListenerHearsEachRealChangeOnce) {
    ManualAppearance appearance;
    int first = 0, second = 0;
    QObject::connect(&appearance, &PlatformAppearance::changed, [&] { ++first; });
    {
        // This listener is destroyed at the end of the block, so it hears the first change and
        // misses the later one.
        QObject gone;
        QObject::connect(&appearance, &PlatformAppearance::changed, &gone, [&] { ++second; });
        appearance.set({.dark = true});
    }
    appearance.set({.dark = true});  // nothing changed
    appearance.set({.dark = true, .reducedMotion = true});
    // Three calls to set made two changes: dark, then reduced motion. The repeated one in between
    // stayed silent.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1) << "a listener's connection ends with it";
    EXPECT_EQ(appearance.current(), (AppearanceSettings{.dark = true, .reducedMotion = true}));
}

}  // namespace
}  // namespace zivo::platform
