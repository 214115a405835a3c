/*
 * Fixes what the `.env` reader and writer must answer, from single lines up to files on disk.
 * `envValue` runs over a table of texts for one name, and `envLineValue` is checked through it:
 * what one writes, the other must read back unchanged. The file tests each get a fresh temporary
 * folder, so a missing file, a FIFO and a folder can stand at the same path.
 */
#include "platform/env_file/env_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace zivo::platform {
namespace {

TEST(EnvValue, ReadsTheFormsOtherToolsWrite) {
    struct Case {
        const char* text;
        std::optional<std::string> value;
    };
    // An empty value answers std::nullopt, the same as no line at all. Two empty lines and then
    // `second` give `second`, but `sk-old` and then an empty line give nothing, because the later
    // line hides the earlier one. A `#` inside an unquoted value stays when no blank precedes it:
    // `sk#abc` is read whole. An opening quote without a partner is dropped and the rest of the
    // line kept.
    const Case cases[] = {
        {"OPENAI_API_KEY=sk-1", "sk-1"},
        {"OPENAI_API_KEY=\"sk-2\"", "sk-2"},
        {"OPENAI_API_KEY='sk-3'\r\n", "sk-3"},
        {"OPENAI_API_KEY=  sk-4  ", "sk-4"},
        {"OPENAI_API_KEY=a=b", "a=b"},
        {"export OPENAI_API_KEY=exported", "exported"},
        {"export\tOPENAI_API_KEY = tab", "tab"},
        {"OPENAI_API_KEY = spaced", "spaced"},
        {"  OPENAI_API_KEY=indented", "indented"},
        {"\xEF\xBB\xBFOPENAI_API_KEY=after-the-mark", "after-the-mark"},
        {"\xEF\xBB\xBF\nOPENAI_API_KEY=below-the-mark", "below-the-mark"},
        {"A=1\r\nOPENAI_API_KEY=windows\r\n", "windows"},
        {"exportOPENAI_API_KEY=glued", std::nullopt},
        {"# OPENAI_API_KEY=commented", std::nullopt},
        {"OPENAI_API_KEY_OLD=other-name", std::nullopt},
        {"OPENAI_API_KEY", std::nullopt},
        {"OPENAI_API_KEY=\nOPENAI_API_KEY=\"\"\nOPENAI_API_KEY=second", "second"},
        // As a shell reads it: a comment after a blank, a quoted value up to
        // its closing quote, and the last line for the name wins.
        {"OPENAI_API_KEY=sk-abc # my work key", "sk-abc"},
        {"OPENAI_API_KEY=sk-abc\t# tab", "sk-abc"},
        {"OPENAI_API_KEY=\"sk-abc\" # my work key", "sk-abc"},
        {"OPENAI_API_KEY='sk-abc'# glued comment", "sk-abc"},
        {"OPENAI_API_KEY=\"sk # not a comment\"", "sk # not a comment"},
        {"OPENAI_API_KEY='sk\"x' trailing", "sk\"x"},
        {"OPENAI_API_KEY=sk#abc", "sk#abc"},
        {"OPENAI_API_KEY=#abc", "#abc"},
        {"OPENAI_API_KEY= # only a comment", std::nullopt},
        {"OPENAI_API_KEY=\"open quote", "open quote"},
        {"OPENAI_API_KEY=sk-old\nOPENAI_API_KEY=sk-new", "sk-new"},
        {"OPENAI_API_KEY=sk-old\nexport OPENAI_API_KEY = \"sk-new\"\r\n", "sk-new"},
        {"OPENAI_API_KEY=sk-old\nOPENAI_API_KEY=", std::nullopt},
        {"OPENAI_API_KEY=sk-old\n# OPENAI_API_KEY=commented", "sk-old"},
        {"ELEVENLABS_API_KEY=x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(envValue(c.text, "OPENAI_API_KEY"), c.value) << c.text;
}

TEST(EnvLineValue, WritesWhatReadsBackTheSame) {
    for (const char* value : {"sk-1", "sk # x", "'quoted'", "\"quoted\"", "a'b", "x#y", "it's # \"both\""}) {
        const auto written = envLineValue(value);
        // With both kinds of quote inside, as in the last value, neither kind can enclose it
        // without ending early, so the writer must answer nothing rather than text that reads back
        // cut short.
        if (std::string_view(value).find('\'') != std::string_view::npos &&
            std::string_view(value).find('"') != std::string_view::npos) {
            EXPECT_FALSE(written) << value;
            continue;
        }
        ASSERT_TRUE(written) << value;
        // The value `'quoted'` shows why: written bare it would lose its own quotes on reading, so
        // it has to come back from inside double quotes.
        EXPECT_EQ(envValue("K=" + *written, "K"), value) << *written;
    }
    EXPECT_EQ(envLineValue("sk-plain"), "sk-plain");
}

TEST(ParseEnvLine, NamesOnlyLinesThatGiveAValue) {
    const auto line = parseEnvLine("export  KEY = \"v\" ");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->name, "KEY");
    EXPECT_EQ(line->value, "v");
    // At this level an empty value is still a value; `envValue` is what turns it into none.
    EXPECT_EQ(parseEnvLine("KEY=")->value, "");
    for (const char* nothing : {"", "   ", "# KEY=x", "KEY", "=value"}) EXPECT_FALSE(parseEnvLine(nothing)) << nothing;
}

class ReadEnvFile : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // mkdtemp writes the unique name over the X's in place, so it needs a writable string. This
    // member stands before `file_`, whose initializer reads it.
    std::filesystem::path folder_ = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zivo-env-file-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    std::filesystem::path file_ = folder_ / ".env";
};

TEST_F(ReadEnvFile, AnswersTheTextOrNoneWithoutAFile) {
    EXPECT_EQ(readEnvFile(file_), std::nullopt);
    std::ofstream(file_) << "OPENAI_API_KEY=sk\n";
    EXPECT_EQ(readEnvFile(file_), "OPENAI_API_KEY=sk\n");
}

TEST_F(ReadEnvFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    try {
        readEnvFile(file_);
        FAIL() << "a FIFO was read";
    } catch (const EnvFileRefused& refused) {
        EXPECT_EQ(std::string(refused.what()),
                  "The key file " + file_.string() + " isn't a regular file, so Zivo doesn't read it.");
    }
    std::filesystem::remove(file_);
    std::filesystem::create_directory(file_);
    EXPECT_THROW(readEnvFile(file_), EnvFileRefused);
}

}  // namespace
}  // namespace zivo::platform
