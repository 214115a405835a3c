/*
 * Checks the reading and rewriting of the env text that holds the API keys. Updating takes out
 * each line that sets an updated name and appends the new value at the end; reading tells which
 * keys have a usable value. Both must recognise a name in the same forms, with export, spaces or a
 * leading byte order mark, or an old value could stay behind an update.
 */
#include "app/supervision/env_text.h"

#include <gtest/gtest.h>

namespace zivo::supervision {
namespace {

TEST(UpdateEnvText, KeepsOtherLinesInOrder) {
    struct Case {
        const char* name;
        const char* text;
        EnvUpdates updates;
        const char* expected;
    };
    // An update with an empty value only removes. Names match whole, so removing X leaves XY=3,
    // and a commented line is kept. Values are trimmed before writing. Single quotes are the usual
    // wrapping, and a value that already has them, such as 'e', gets double quotes instead.
    const Case cases[] = {
        {"adds to an empty file", "", {{"OPENAI_API_KEY", "sk-1"}}, "OPENAI_API_KEY=sk-1\n"},
        {"a replaced key moves to the end, other names keep their order",
         "A=1\nOPENAI_API_KEY=old\nOPENAI_MODEL=gpt\n",
         {{"OPENAI_API_KEY", " new "}},
         "A=1\nOPENAI_MODEL=gpt\nOPENAI_API_KEY=new\n"},
        {"removing the only line leaves nothing", "OPENAI_API_KEY=x\n", {{"OPENAI_API_KEY", ""}}, ""},
        {"blank lines go", "A=1\n\n  \nB=2", {}, "A=1\nB=2\n"},
        {"every line of the name goes", "X=1\nX=2\nXY=3\n", {{"X", ""}}, "XY=3\n"},
        {"a line the backend reads as the name goes too, in every form",
         "\xEF\xBB\xBFOPENAI_API_KEY=marked\nexport OPENAI_API_KEY=exported\n OPENAI_API_KEY = spaced\n# "
         "OPENAI_API_KEY=note\n",
         {{"OPENAI_API_KEY", "sk-new"}},
         "# OPENAI_API_KEY=note\nOPENAI_API_KEY=sk-new\n"},
        {"a value that would read as a comment or as quoted is quoted",
         "",
         {{"OPENAI_API_KEY", "sk # x"}, {"ELEVENLABS_API_KEY", "'e'"}},
         "OPENAI_API_KEY='sk # x'\nELEVENLABS_API_KEY=\"'e'\"\n"},
        {"updates apply in order",
         "",
         {{"ELEVENLABS_API_KEY", "e"}, {"OPENAI_API_KEY", "o"}},
         "ELEVENLABS_API_KEY=e\nOPENAI_API_KEY=o\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updateEnvText(QString::fromUtf8(c.text), c.updates), QString::fromUtf8(c.expected)) << c.name;
}

TEST(KeysInEnv, AKeyCountsOnlyWithSomethingBesidesQuotesInAnyFormTheBackendReads) {
    struct Case {
        const char* text;
        bool openai;
        bool elevenlabs;
    };
    // The last line of a name decides: an empty line followed by a value counts as a key, and a
    // value followed by an empty line does not. A comment after the equals sign leaves the value
    // empty.
    const Case cases[] = {
        {"", false, false},
        {"OPENAI_API_KEY=sk\n", true, false},
        {"ELEVENLABS_API_KEY= \"e\" \n", false, true},
        {"OPENAI_API_KEY=\"\"\nELEVENLABS_API_KEY=''\n", false, false},
        {"OPENAI_API_KEY=\nOPENAI_API_KEY=later\n", true, false},
        {"OPENAI_API_KEY=earlier\nOPENAI_API_KEY=\n", false, false},
        {"OPENAI_API_KEY= # none yet\n", false, false},
        {"OPENAI_API_KEYS=x\n# OPENAI_API_KEY=commented\n", false, false},
        {" OPENAI_API_KEY=indented\n", true, false},
        {"\xEF\xBB\xBFOPENAI_API_KEY=after-the-mark\n", true, false},
        {"\xEF\xBB\xBF\n", false, false},
        {"export ELEVENLABS_API_KEY = 'e'\n", false, true},
    };
    for (const Case& c : cases) {
        const SavedKeys keys = keysInEnv(QString::fromUtf8(c.text));
        EXPECT_EQ(keys.openai, c.openai) << c.text;
        EXPECT_EQ(keys.elevenlabs, c.elevenlabs) << c.text;
    }
}

TEST(IsWritableKeyValue, RefusesWhatWouldBreakTheLine) {
    EXPECT_TRUE(isWritableKeyValue(QStringLiteral("sk-proj_abc.DEF=+/\"'")));
    // This value starts with a quote and so would need wrapping, but it holds both kinds, leaving
    // none to wrap it in. The value above also holds both, yet starts plainly and can stand
    // unquoted.
    EXPECT_FALSE(isWritableKeyValue(QStringLiteral("'sk\"")));
    // Besides the usual line breaks, U+2028 and U+0085 also separate lines. QStringLiteral keeps
    // the full length, so the text with U+0000 reaches the check uncut.
    for (const QString& bad : {QStringLiteral("a\nOPENAI_MODEL=x"), QStringLiteral("a\rb"), QStringLiteral("a\tb"),
                               QStringLiteral("a\u0000b"), QStringLiteral("a\u2028b"), QStringLiteral("a\u0085b")})
        EXPECT_FALSE(isWritableKeyValue(bad)) << bad.toStdString();
}

}  // namespace
}  // namespace zivo::supervision
