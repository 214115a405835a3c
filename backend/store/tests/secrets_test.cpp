/*
 * Checks which .env files are searched for a secret and which source wins when several hold it.
 * The fixture gives each test its own temporary folder and a map that stands in for the
 * environment. Tests change the files or the map between lookups and expect the next lookup to see
 * the change, so values have to be read at use.
 */
#include "backend/store/secrets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fstream>
#include <map>

#include "testing/backend/backend_process.h"

namespace zivo::store {
namespace {

TEST(EnvFile, FilesSearched) {
    EXPECT_EQ(envFilesFor("/data", "/program", true), std::vector<std::filesystem::path>{"/data/.env"});
    EXPECT_EQ(envFilesFor("/data", "/program", false),
              (std::vector<std::filesystem::path>{"/data/.env", "/program/.env"}));
    // The two paths differ as text by a trailing slash but name one folder, so the file must be
    // listed once.
    EXPECT_EQ(envFilesFor("/program/", "/program", false), std::vector<std::filesystem::path>{"/program/.env"});
}

class SecretReaderTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void write(const std::string& name, const std::string& content) {
        std::filesystem::create_directories((folder_ / name).parent_path());
        std::ofstream(folder_ / name) << content;
    }

    SecretReader reader() {
        return SecretReader({folder_ / "data/.env", folder_ / "program/.env"},
                            [this](const std::string& name) -> std::optional<std::string> {
                                // The map is read at each call, so a reader made earlier sees
                                // later changes to env_; it must not outlive the fixture.
                                auto it = env_.find(name);
                                if (it == env_.end()) return std::nullopt;
                                return it->second;
                            });
    }

    std::filesystem::path folder_ = testing::makeTemporaryFolder("zivo-secrets");
    std::map<std::string, std::string> env_;
};

TEST_F(SecretReaderTest, EnvironmentThenDataFolderThenProgramFolder) {
    write("program/.env", "OPENAI_API_KEY=from-program\nOPENAI_MODEL=gpt-x\n");
    EXPECT_EQ(reader().secret("OPENAI_API_KEY"), "from-program");

    write("data/.env", "OPENAI_API_KEY=from-data\n");
    EXPECT_EQ(reader().secret("OPENAI_API_KEY"), "from-data");
    // A name the first file lacks is still found in the second.
    EXPECT_EQ(reader().secret("OPENAI_MODEL"), "gpt-x");

    env_["OPENAI_API_KEY"] = "  from-env \n";
    EXPECT_EQ(reader().secret("OPENAI_API_KEY"), "from-env");

    // Blanks alone count as not set, so the search goes on to the data file.
    env_["OPENAI_API_KEY"] = "   ";
    EXPECT_EQ(reader().secret("OPENAI_API_KEY"), "from-data");
    EXPECT_EQ(reader().secret("ELEVENLABS_API_KEY"), std::nullopt);
}

TEST_F(SecretReaderTest, ReadsTheFormsTheAppReadsAndPassesOverAFileThatIsNotOne) {
    std::filesystem::create_directories(folder_ / "data");
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that skipped
    // the file type check would hang here.
    ASSERT_EQ(::mkfifo((folder_ / "data/.env").c_str(), 0600), 0);
    write("program/.env",
          "\xEF\xBB\xBF"
          "export OPENAI_API_KEY = \"from-program\"\n");
    EXPECT_EQ(reader().secret("OPENAI_API_KEY"), "from-program");
    EXPECT_EQ(reader().refusedFiles(), std::vector<std::string>{"The key file " + (folder_ / "data/.env").string() +
                                                                " isn't a regular file, so Zivo doesn't read it."});
}

TEST_F(SecretReaderTest, KeyWrittenLaterIsFoundAtNextUse) {
    // One reader is kept across the write, so remembering that the file was missing would make the
    // second lookup fail.
    const SecretReader keys = reader();
    EXPECT_EQ(keys.secret("ELEVENLABS_API_KEY"), std::nullopt);
    write("data/.env", "ELEVENLABS_API_KEY=late\n");
    EXPECT_EQ(keys.secret("ELEVENLABS_API_KEY"), "late");
}

}  // namespace
}  // namespace zivo::store
