#include "app/reminders/widgets/mic_button.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

TEST(MicButton, PulsesOnlyWhileListeningWithAnimationsOn) {
    MicButton button;
    EXPECT_EQ(button.sizeHint(), QSize(168, 168));
    EXPECT_FALSE(button.pulsing());
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Say your reminder. Tap the microphone and speak."));

    button.setListening(true);
    EXPECT_TRUE(button.pulsing());
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Stop listening"));

    button.setAnimationsDisabled(true);
    EXPECT_FALSE(button.pulsing());
    EXPECT_EQ(button.pulseValue(), 0.0);

    button.setAnimationsDisabled(false);
    EXPECT_TRUE(button.pulsing());
    button.setListening(false);
    EXPECT_FALSE(button.pulsing());
    EXPECT_EQ(button.pulseValue(), 0.0);
}

}  // namespace
}  // namespace zivo::reminders
