/*
 * Pins down how loosely typed arguments become host values, and how a program path becomes an
 * autostart entry. The argument tests build encoded maps by hand and check both the values read
 * and what happens to missing or mistyped ones: a default, a skipped entry or no value at all. The
 * autostart tests compare whole quoted strings, so a change in escaping shows up at once.
 */
#include "host/pure/native_arguments.h"
#include "host/pure/autostart_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zivo::host;
using zivo::engine::EncodableList;
using zivo::engine::EncodableMap;
using zivo::engine::EncodableValue;
namespace args = zivo::host::native_arguments;

TEST(NativeArguments, NumbersOfEveryKindAndDefaults) {
    const EncodableMap map{{"x", std::int32_t{1}}, {"y", std::int64_t{2}}, {"w", 3.5}, {"h", "4"}, {"visible", 1}};
    EXPECT_EQ(args::readNumber(map, "x"), 1.0);
    EXPECT_EQ(args::readNumber(map, "y"), 2.0);
    EXPECT_EQ(args::readNumber(map, "w"), 3.5);
    EXPECT_EQ(args::readNumber(map, "h"), std::nullopt);
    // The rectangle fails as a whole because "h" is text, although the other three sides are
    // readable.
    EXPECT_FALSE(args::readRect(map));
    EXPECT_TRUE(args::readBool(map, "visible", true));  // a number is not a Boolean
    EXPECT_FALSE(args::readBool(map, "missing", false));
    EXPECT_TRUE(args::mapOrEmpty(EncodableValue(EncodableList{1, 2})).empty());
}

TEST(NativeArguments, PopupRectsSkipIncompleteMaps) {
    // The second map lacks "h" and the third entry is no map. Both are skipped without ending the
    // read, and the first and last keep their order.
    const EncodableMap map{{"rects", EncodableList{EncodableMap{{"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}},
                                                   EncodableMap{{"x", 1}, {"y", 2}, {"w", 3}}, "not a map",
                                                   EncodableMap{{"x", 5.5}, {"y", 6}, {"w", 7}, {"h", 8}}}}};
    EXPECT_EQ(args::readRects(map), (std::vector<ScreenRect>{{1, 2, 3, 4}, {5.5, 6, 7, 8}}));
    EXPECT_TRUE(args::readRects(EncodableMap{{"rects", "none"}}).empty());
}

TEST(NativeArguments, PanelHomeNeedsAllFiveAndAUsableDisplayId) {
    const auto home = args::readPanelHome(EncodableMap{{"displayId", 7}, {"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}});
    ASSERT_TRUE(home);
    EXPECT_EQ(*home, (panel_geometry::Home{7, {1, 2, 3, 4}}));
    EXPECT_FALSE(args::readPanelHome(EncodableMap{{"displayId", 7}, {"x", 1}, {"y", 2}, {"w", 3}}));
    EXPECT_FALSE(args::readPanelHome(EncodableMap{{"displayId", -1}, {"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}}));
    EXPECT_FALSE(args::readPanelHome(EncodableMap{{"displayId", 1.5}, {"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}}));
    // 4294967295 is 2^32 - 1, the largest unsigned 32-bit value, so it has to arrive as a 64-bit
    // integer.
    EXPECT_TRUE(args::readPanelHome(
        EncodableMap{{"displayId", std::int64_t{4294967295}}, {"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}}));
}

TEST(NativeArguments, AnchorIsLeftOnlyForExactlyLeft) {
    EXPECT_EQ(args::readAnchor(EncodableMap{{"anchor", "left"}}), panel_geometry::Anchor::Left);
    EXPECT_EQ(args::readAnchor(EncodableMap{{"anchor", "LEFT"}}), panel_geometry::Anchor::Right);
    EXPECT_EQ(args::readAnchor(EncodableMap{{"anchor", "right"}}), panel_geometry::Anchor::Right);
    // A missing anchor falls back to the right, just as an unknown spelling does.
    EXPECT_EQ(args::readAnchor(EncodableMap{}), panel_geometry::Anchor::Right);
}

TEST(NativeArguments, MenuRemindersTakeTheIdsTextAndDropUntitledEntries) {
    // Only the first and last entries have both an id and a text title. The number 42 becomes the
    // text "42", and the entry without "due" is kept with no due time.
    const EncodableMap map{
        {"reminders", EncodableList{EncodableMap{{"id", 42}, {"title", "Tea"}, {"due", 1000}},
                                    EncodableMap{{"id", "a"}, {"title", 5}}, EncodableMap{{"id", "b"}},
                                    EncodableMap{{"title", "no id"}}, EncodableMap{{"id", "c"}, {"title", "Walk"}}}}};
    // "due" counts milliseconds since the epoch, so 1000 is one second past it in UTC.
    const QDateTime oneSecond = QDateTime::fromMSecsSinceEpoch(1000, QTimeZone::utc());
    EXPECT_EQ(args::readMenuReminders(map),
              (std::vector<ZivoMenuReminder>{{"42", "Tea", oneSecond}, {"c", "Walk", {}}}));
}

TEST(NativeArguments, AMenuReminderDueThatNoDateCanHoldHasNoDueTime) {
    // 1e300 is finite but far beyond the roughly 9.2e18 that a 64-bit millisecond count can hold,
    // so a check for infinity and NaN alone would miss it.
    for (const EncodableValue& due : {EncodableValue("soon"), EncodableValue(std::numeric_limits<double>::infinity()),
                                      EncodableValue(std::nan("")), EncodableValue(1e300)}) {
        const auto read = args::readMenuReminders(
            EncodableMap{{"reminders", EncodableList{EncodableMap{{"id", "a"}, {"title", "Tea"}, {"due", due}}}}});
        // Stops here on an empty result, where `front` would be undefined.
        ASSERT_EQ(read.size(), 1u);
        EXPECT_FALSE(read.front().due);
    }
}

TEST(NativeArguments, MenuItemsKeepTheirPlaces) {
    // The number turns into an empty text instead of being dropped, so "Quit" stays at index 2.
    EXPECT_EQ(args::readMenuItems(EncodableMap{{"items", EncodableList{"Open", 3, "Quit"}}}),
              (std::vector<QString>{"Open", "", "Quit"}));
}

TEST(AutostartEntry, ExecQuotesThePathAsOneArgument) {
    // Two layers of escaping add up. Quoting puts one backslash before a quote, dollar sign,
    // backtick or backslash, and the entry file's string escaping then doubles each backslash. A
    // quote thus ends up behind two backslashes, and a single backslash becomes four. A percent
    // sign is doubled because it would otherwise start a field code.
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/Zivo", R"("/usr/bin/Zivo")"},
        {"/opt/Zivo App/Zivo", R"("/opt/Zivo App/Zivo")"},
        {R"(/tmp/a"b)", R"("/tmp/a\\"b")"},
        {"/tmp/$HOME`id`", R"("/tmp/\\$HOME\\`id\\`")"},
        {R"(/tmp/back\slash)", R"("/tmp/back\\\\slash")"},
        {"/tmp/100%u", R"("/tmp/100%%u")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(autostart_entry::quotedExec(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec));
    }
    // A line break would end the Exec line and start another entry line, so such a path gives no
    // result.
    EXPECT_FALSE(autostart_entry::quotedExec(QStringLiteral("/tmp/a\nExec=evil")));
    EXPECT_FALSE(autostart_entry::entryText(QStringLiteral("/tmp/a\rb")));
    EXPECT_TRUE(autostart_entry::entryText(QStringLiteral("/usr/bin/Zivo"))->contains("\nExec=\"/usr/bin/Zivo\"\n"));
}
