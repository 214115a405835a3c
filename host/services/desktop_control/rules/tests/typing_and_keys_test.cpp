/*
 * Checks how a text is cut into chunks for typing and how a spoken shortcut phrase is looked up.
 * The chunk tests compare lengths in UTF-16 units, the unit of the limit, and then the joined
 * text. The shortcut tests cover single rows first, then the table as a whole.
 */
#include "host/services/desktop_control/rules/shortcuts.h"
#include "host/services/desktop_control/rules/type_chunks.h"

#include <gtest/gtest.h>

namespace zivo::host::desktop_control {
namespace {

// Reduces the chunks to their lengths, so a case can state just where the cuts fall.
std::vector<qsizetype> unitsOf(const QStringList& chunks) {
    std::vector<qsizetype> out;
    for (const QString& chunk : chunks) out.push_back(chunk.size());
    return out;
}

TEST(TypeChunks, WholeCharactersOfAtMostTwentyUnits) {
    const QString letters45(45, u'a');
    const QString emoji = QStringLiteral("😀");
    // é as e + combining acute: one character of two units.
    const QString combining = QStringLiteral("e\u0301");
    const QString flag = QStringLiteral("🇫🇷");                        // two regional indicators, four units
    const QString family = QStringLiteral("👩\u200D👩\u200D👧\u200D👦");  // one character of eleven units
    struct Case {
        const char* name;
        QString text;
        std::vector<qsizetype> units;
    };
    // The cases sit on either side of the limit of 20. An emoji is two units, so after 18 letters
    // it fits exactly, and after 19 it would make 21 and moves whole to the next chunk. The flag
    // after 17 letters and the family after 10 would also reach 21.
    const Case cases[] = {
        {"empty", QString(), {}},
        {"45 letters", letters45, {20, 20, 5}},
        {"exactly 20", QString(20, u'a'), {20}},
        {"19 letters then an emoji", QString(19, u'a') + emoji, {19, 2}},
        {"18 letters then an emoji", QString(18, u'a') + emoji, {20}},
        {"combining mark stays with its letter", QString(19, u'a') + combining, {19, 2}},
        {"a flag is not split", QString(17, u'a') + flag, {17, 4}},
        {"a joined family is one character", QString(10, u'a') + family, {10, 11}},
        {"a character longer than a chunk", family + family, {11, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList chunks = typeChunks(c.text);
        EXPECT_EQ(unitsOf(chunks), c.units);
        // Equal lengths could hide lost or swapped characters, so joining the chunks must give
        // back the text.
        EXPECT_EQ(chunks.join(QString()), c.text);
    }
}

TEST(Shortcuts, FoundByTheExactPhraseOnly) {
    struct Case {
        const char* phrase;
        std::optional<std::uint16_t> keyCode;
        std::uint64_t modifiers;
        X11KeyPress x11;
    };
    // Each row has a key code with modifier flags and a separate X11 press, and one does not
    // follow from the other. Command usually becomes control, but "command left bracket" is alt
    // with Left and "control command f" is F11 alone. Phrases are not tidied first: a capital, a
    // trailing space or a double space finds nothing.
    const Case cases[] = {
        {"enter", 36, 0, {"Return", {}}},
        {"command shift t", 17, kCommandFlag | kShiftFlag, {"t", {"control", "shift"}}},
        {"control shift tab", 48, kControlFlag | kShiftFlag, {"Tab", {"control", "shift"}}},
        {"command plus", 24, kCommandFlag, {"equal", {"control"}}},
        {"control command f", 3, kControlFlag | kCommandFlag, {"F11", {}}},
        {"command left bracket", 33, kCommandFlag, {"Left", {"alt"}}},
        // Delete is the key left of the cursor; only "forward delete" removes to the right.
        {"delete", 51, 0, {"BackSpace", {}}},
        {"forward delete", 117, 0, {"Delete", {}}},
        {"shift tab", 48, kShiftFlag, {"Tab", {"shift"}}},
        {"Enter", std::nullopt, 0, {}},
        {"enter ", std::nullopt, 0, {}},
        {"command  a", std::nullopt, 0, {}},
        {"", std::nullopt, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        const auto row = shortcutFor(QString::fromLatin1(c.phrase));
        ASSERT_EQ(row.has_value(), c.keyCode.has_value());
        // Phrases that must not be found end here, so the zeros and empty presses in their rows
        // are never compared.
        if (!row) continue;
        EXPECT_EQ(row->keyCode, *c.keyCode);
        EXPECT_EQ(row->modifiers, c.modifiers);
        EXPECT_EQ(row->x11, c.x11);
    }
}

TEST(Shortcuts, FortyOneDistinctPhrasesEachWithAKey) {
    QStringList phrases;
    for (const ShortcutRow& row : shortcuts()) {
        // The phrase is all that shortcutFor is given, so two rows with the same one could not be
        // told apart.
        EXPECT_FALSE(phrases.contains(row.phrase)) << row.phrase.toStdString();
        EXPECT_FALSE(row.x11.keysym.isEmpty()) << row.phrase.toStdString();
        phrases.push_back(row.phrase);
    }
    // Adding or removing a shortcut means changing this number and the name of the test.
    EXPECT_EQ(phrases.size(), 41);
}

}  // namespace
}  // namespace zivo::host::desktop_control
