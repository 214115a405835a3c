/*
 * Runs a small settings struct through one table of rows: written to JSON, read back, and updated
 * from a set of optional changes. The rows, shared by all the tests, mix a field that takes
 * changes with two that only the document can set, one of them with a codec that can fail the
 * read.
 */
#include "app/base/settings_table.h"

#include <gtest/gtest.h>

namespace zivo {
namespace {

struct Fields {
    int count = 3;
    QString label = QStringLiteral("plain");
    std::optional<QString> note{};
};

struct Changes {
    std::optional<int> count{};
    std::optional<QString> label{};
};

using Table = SettingsTable<Fields, Changes>;

constexpr auto kRows = std::tuple{
    Table::row("count", &Fields::count, &Changes::count),
    Table::row("label", &Fields::label, DocumentOnly{}),
    Table::row<StrictOptionalText>("note", &Fields::note, DocumentOnly{}),
};
// A field added to the struct breaks the build here, a reminder to give it a row as well.
static_assert(memberCount<Fields>() == 3);
static_assert(Table::rowsMarked<DocumentOnly>(kRows) == 2);

TEST(SettingsTable, WritesEveryRowUnderItsKeyAndReadsItBack) {
    const Fields fields{7, QStringLiteral("bold"), QStringLiteral("hi")};
    const Json written = Table::write(kRows, fields);
    EXPECT_EQ(written, Json::parse(R"({"count":7,"label":"bold","note":"hi"})"));
    Fields read;
    ASSERT_TRUE(Table::read(kRows, written, read, nullptr));
    EXPECT_EQ(read.count, 7);
    EXPECT_EQ(read.label, QStringLiteral("bold"));
    EXPECT_EQ(read.note, QStringLiteral("hi"));
}

// The absent note passes even its strict codec, which fails only on a value that is neither null
// nor text.
TEST(SettingsTable, MissingOrUnusableValuesKeepTheDefaults) {
    Fields read;
    ASSERT_TRUE(Table::read(kRows, Json::parse(R"({"count":"many","label":""})"), read, nullptr));
    EXPECT_EQ(read.count, 3);
    EXPECT_EQ(read.label, QStringLiteral("plain"));
    EXPECT_EQ(read.note, std::nullopt);
}

TEST(SettingsTable, AStrictRowFailsTheReadAndNamesItsKey) {
    Fields read;
    QString error;
    EXPECT_FALSE(Table::read(kRows, Json::parse(R"({"note":5})"), read, &error));
    EXPECT_EQ(error, QStringLiteral("note is not text"));
}

TEST(SettingsTable, ChangesReachOnlyTheRowsThatTakeThem) {
    Fields fields;
    Changes changes;
    changes.count = 9;
    // The label's row holds a marker instead of a member pointer, so applyChanges never looks at
    // this value.
    changes.label = QStringLiteral("ignored");
    Table::applyChanges(kRows, changes, fields);
    EXPECT_EQ(fields.count, 9);
    EXPECT_EQ(fields.label, QStringLiteral("plain"));
}

}  // namespace
}  // namespace zivo
