/*
 * Checks the splitting of sources into texts. A table of small sources covers the content of the
 * texts, and separate tests cover the line numbers and the choice of language by file name.
 */
#include "checks/source_words/source_texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace zivo::checks {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::IsEmpty;

// The expected texts are compared as a whole list, so a missing, extra or reordered text fails the
// case.
struct SourceExample {
    const char* name;
    SourceLanguage language;
    const char* source;
    std::vector<std::string> texts;
};

void PrintTo(const SourceExample& example, std::ostream* os) {
    *os << example.name;
}

// Drops the line numbers, which have a test of their own below.
std::vector<std::string> textsOf(const SourceExample& example) {
    std::vector<std::string> texts;
    for (SourceText& text : textsIn(example.source, example.language)) texts.push_back(std::move(text.text));
    return texts;
}

class SourceTextsTest : public ::testing::TestWithParam<SourceExample> {};

TEST_P(SourceTextsTest, ReadsTheTextsAReaderMeets) {
    EXPECT_EQ(textsOf(GetParam()), GetParam().texts);
}

// Expected texts keep their escapes as the source spells them, so the escaped quote row still
// holds its backslashes. Sources that need a real line break are written as ordinary literals with
// \n, the others mostly as raw strings to spare the escaping.
const SourceExample kSourceExamples[] = {
    {"plain literal", SourceLanguage::cpp, R"(auto s = QStringLiteral("Open Files");)", {"Open Files"}},
    {"escaped quote stays inside", SourceLanguage::cpp, R"(x("say \"hi\" now", 1);)", {R"(say \"hi\" now)"}},
    {"adjacent literals join across lines and comments",
     SourceLanguage::cpp,
     "f(\"running above \" // why\n   /* more */ \"the strip\");",
     {"running above the strip"}},
    {"literals apart stay apart", SourceLanguage::cpp, R"(f("a") + g("b");)", {"a", "b"}},
    {"comments are never texts", SourceLanguage::cpp, "// \"Mac\"\n/* \"Safari\" */ int x;", {}},
    {"character literals hold no text", SourceLanguage::cpp, R"(c == '"' || c == u'"'; f("x");)", {"x"}},
    {"digit separators open nothing", SourceLanguage::cpp, R"(n = 1'000'000; f("x");)", {"x"}},
    {"raw string with a delimiter", SourceLanguage::cpp, "R\"json({\"a\": \")\"})json\"", {"{\"a\": \")\"}"}},
    {"raw string with a prefix", SourceLanguage::cpp, "u8R\"(two\nlines)\"", {"two\nlines"}},
    {"an identifier ending in R is no raw prefix", SourceLanguage::cpp, R"(BAR"x")", {"x"}},
    {"an unfinished literal ends at its line", SourceLanguage::cpp, "f(\"open\n g(\"b\");", {"open", "b"}},
    {"script strings of every quote",
     SourceLanguage::script,
     "a('one'); b(\"two\"); c(`three\n${x}`);",
     {"one", "two", "three\n${x}"}},
    {"script comments", SourceLanguage::script, "// \"Mac\"\nx = 2 / 3; y = \"z\";", {"z"}},
    {"markup lines outside comments",
     SourceLanguage::markup,
     "<p>Hi</p>\n<!-- a\nb -->\n<b>c</b> <!-- d -->",
     {"<p>Hi</p>", "<b>c</b> "}},
};

// The `name` field only labels failure output; the cases themselves are numbered.
INSTANTIATE_TEST_SUITE_P(Cases, SourceTextsTest, ::testing::ValuesIn(kSourceExamples));

TEST(SourceTextsLines, EachTextStartsOnItsLine) {
    const auto texts = textsIn("int a;\nf(\"one\"\n  \"two\");\n\ng(R\"(x\ny)\", \"three\");\n", SourceLanguage::cpp);
    EXPECT_THAT(texts,
                ElementsAre(Field(&SourceText::line, 2), Field(&SourceText::line, 5), Field(&SourceText::line, 6)));
}

TEST(SourceTextsLanguage, ByTheFileName) {
    EXPECT_EQ(languageOf("app/home/views/command_panel.cpp"), SourceLanguage::cpp);
    EXPECT_EQ(languageOf("host/services/menu_bar/rules/status_menu.h"), SourceLanguage::cpp);
    EXPECT_EQ(languageOf("backend/remote/page/companion.js"), SourceLanguage::script);
    EXPECT_EQ(languageOf("backend/remote/page/companion.html"), SourceLanguage::markup);
    // A style sheet has no entry in languageOf, so a caller gets nothing and can pass the file
    // over.
    EXPECT_EQ(languageOf("backend/remote/page/companion.css"), std::nullopt);
    EXPECT_EQ(languageOf("app/README.md"), std::nullopt);
    // An empty source ends the scan before its first step, leaving an empty list.
    EXPECT_THAT(textsIn("", SourceLanguage::cpp), IsEmpty());
}

}  // namespace
}  // namespace zivo::checks
