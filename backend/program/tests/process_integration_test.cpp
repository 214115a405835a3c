/*
 * Runs the backend binary as a child process and judges it from outside, by its exit code, its
 * output streams and its HTTP answers. Tests that expect the program to end by itself turn off the
 * wait for readiness and then wait for the exit instead. Where the log is examined after requests,
 * the process is stopped before its standard error is read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <array>
#include <cstdio>

#include "testing/backend/backend_process.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::testing {
namespace {

TEST(BackendProgram, VersionPrintsFullVersionAndExits) {
    const std::string command = defaultBackendBinary().string() + " --version";
    // The pipe carries standard output alone, so the exact comparison below does not see anything
    // written to standard error.
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 128> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
    // pclose waits for the child and returns a wait status, not an exit code, so it has to be
    // taken apart with the two macros below.
    const int status = ::pclose(pipe);
    EXPECT_EQ(output, "1.2.0+dev\n");
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(BackendProgram, StartLineNamesVersionAddressAndStatus) {
    BackendProcess backend;
    const std::string out = backend.standardOutput();
    EXPECT_NE(out.find("1.2.0+dev"), std::string::npos) << out;
    EXPECT_NE(out.find("127.0.0.1:" + std::to_string(backend.port())), std::string::npos) << out;
    EXPECT_NE(out.find("\u00b7 Add your OpenAI key"), std::string::npos) << out;
}

TEST(BackendProgram, SecondInstanceOnTheSamePortExitsWhileTheFirstAnswers) {
    BackendProcess first;
    BackendProcess::Options options;
    options.port = first.port();
    // The second process never becomes ready, because the port is taken, so its constructor must
    // not wait for that.
    options.waitUntilReady = false;
    BackendProcess second(options);
    EXPECT_EQ(second.waitForExit(), 1);
    const std::string error = second.standardError();
    EXPECT_NE(error.find("already running on 127.0.0.1:" + std::to_string(first.port())), std::string::npos) << error;
    // The loser must not disturb the winner: the first instance still answers after the second has
    // gone.
    EXPECT_EQ(first.get("/state").status, 200);
    EXPECT_TRUE(first.running());
}

TEST(BackendProgram, BadPortSettingEndsWithAMessage) {
    BackendProcess::Options options;
    options.waitUntilReady = false;
    // A word in place of a number must end the start with a message naming the setting, not fall
    // back to a default port.
    options.environment = {{"ZIVO_PORT", "eighty"}};
    BackendProcess backend(options);
    EXPECT_EQ(backend.waitForExit(), 1);
    EXPECT_NE(backend.standardError().find("ZIVO_PORT"), std::string::npos);
}

TEST(BackendProgram, LogsFailedRequestsWithoutTheirContent) {
    BackendProcess backend;
    // The empty title and blank body get the save refused, and the extra field plants a marker to
    // look for in the log.
    backend.post("/notes/save", nlohmann::json{{"title", ""}, {"body", " "}, {"secret", "sk-abc"}});
    // The closing brace is left out, so the body is broken JSON, and the log shows 400 for it
    // although the path is unknown too.
    backend.post("/nowhere", std::string("{\"heard\": \"private words\""), "application/json");
    backend.get("/state");
    backend.stop();
    const std::string log = backend.standardError();
    EXPECT_NE(log.find("\"POST /notes/save HTTP/1.1\" 400"), std::string::npos) << log;
    EXPECT_NE(log.find("\"POST /nowhere HTTP/1.1\" 400"), std::string::npos) << log;
    // The state request succeeded, and successful requests are not logged.
    EXPECT_EQ(log.find("GET /state"), std::string::npos) << log;
    EXPECT_EQ(log.find("sk-abc"), std::string::npos) << log;
    EXPECT_EQ(log.find("private words"), std::string::npos) << log;
}

TEST(BackendProgram, AKeyFileThatIsNotAFileIsPassedOverWithASentence) {
    const auto work = makeTemporaryFolder("zivo-fifo-env");
    std::filesystem::create_directories(work / "data");
    // Opening a named pipe for reading blocks until something writes to it, so a backend that
    // simply opened this path would hang at its start.
    ASSERT_EQ(::mkfifo((work / "data/.env").c_str(), 0600), 0);
    {
        // The inner scope ends the process before its folder is removed.
        BackendProcess::Options options;
        options.dataDir = work / "data";
        BackendProcess backend(options);
        const HttpAnswer version = backend.get("/version");
        EXPECT_EQ(version.status, 200);
        EXPECT_EQ(version.json["keys"]["openai"], false);
        EXPECT_NE(backend.standardError().find("zivo-backend: The key file " + (work / "data/.env").string() +
                                               " isn't a regular file, so Zivo doesn't read it.\n"),
                  std::string::npos)
            << backend.standardError();
    }
    std::filesystem::remove_all(work);
}

}  // namespace
}  // namespace zivo::testing
