/*
 * Checks that only the exact words "on" and "paused" survive, and that other spellings, an empty
 * state and none all lead to the one row that opens Memory.
 */
#include "host/services/voice/rules/memory_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace zivo::host;

TEST(MemoryMenu, NormalizedKeepsOnlyOnAndPaused) {
    EXPECT_EQ(memory_menu::normalized(QStringLiteral("on")), "on");
    EXPECT_EQ(memory_menu::normalized(QStringLiteral("paused")), "paused");
    for (const std::optional<QString>& other : {std::optional<QString>(), std::optional<QString>("ON"),
                                                std::optional<QString>(""), std::optional<QString>("sleeping")}) {
        EXPECT_EQ(memory_menu::normalized(other), "off");
        // items gets the raw state here, not the normalized one, so its own fallback is tested.
        EXPECT_EQ(memory_menu::items(other.value_or(QString())),
                  (std::vector<memory_menu::Row>{{"Memory…", "openMemory"}}));
    }
}
