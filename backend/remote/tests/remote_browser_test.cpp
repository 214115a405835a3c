// The phone page in a real browser: headless Chromium opens the pairing link
// from the remote, pairs and shows the command box. Any script error fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "testing/backend/backend_process.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::testing {
namespace {

using nlohmann::json;

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct BrowserRun {
    int exitStatus = -1;
    std::string dom;
    std::string log;
};

// Loads `url`, lets its script run for some seconds of virtual time and dumps
// the resulting document. The flags keep a browser on a closed network from
// stalling on its own background work; `timeout` bounds the whole run.
BrowserRun openInChromium(const std::string& url, const std::filesystem::path& work) {
    const char* chromium = std::getenv("ZIVO_CHROMIUM");
    const std::string command = std::string("timeout -k 5 60 ") + (chromium ? chromium : "chromium") +
                                " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
                                " --disable-background-networking --disable-component-update --disable-sync"
                                " --disable-dev-shm-usage --enable-logging=stderr --v=0"
                                " --user-data-dir=" +
                                (work / "profile").string() + " --virtual-time-budget=8000 --dump-dom '" + url +
                                "' > " + (work / "dom.html").string() + " 2> " + (work / "browser.log").string();
    BrowserRun run;
    const int status = std::system(command.c_str());
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.dom = readFile(work / "dom.html");
    run.log = readFile(work / "browser.log");
    return run;
}

TEST(PhonePageInBrowser, PairsAndShowsTheCommandBox) {
    const std::filesystem::path work = makeTemporaryFolder("zivo-remote-browser");
    const int remotePort = freeLoopbackPort();
    BackendProcess::Options options;
    options.environment = {{"ZIVO_REMOTE_LAN_IP", "127.0.0.1"}, {"ZIVO_REMOTE_PORT", std::to_string(remotePort)}};
    BackendProcess backend(options);
    const auto pairing = backend.post("/connections/pair", json::object());
    ASSERT_EQ(pairing.status, 200) << pairing.body;

    const BrowserRun run = openInChromium(pairing.json["url"], work);
    ASSERT_EQ(run.exitStatus, 0) << run.log;
    EXPECT_NE(run.dom.find("data-state=\"paired\""), std::string::npos) << run.dom << "\n" << run.log;
    EXPECT_NE(run.dom.find("<section id=\"paired\">"), std::string::npos) << "the command box is shown\n" << run.dom;
    EXPECT_NE(run.dom.find("id=\"command\""), std::string::npos);
    EXPECT_NE(run.dom.find("Connected as My phone."), std::string::npos);
    // The page writes nothing to the console, so any console line is a script
    // error, an uncaught exception or a refusal of the security policy.
    for (const char* sign : {":CONSOLE", "Uncaught", "Refused to"}) {
        EXPECT_EQ(run.log.find(sign), std::string::npos) << sign << "\n" << run.log;
    }

    const auto peers = backend.get("/connections").json["peers"];
    ASSERT_EQ(peers.size(), 1u);
    EXPECT_EQ(peers[0]["name"], "My phone");
    std::filesystem::remove_all(work);
}

}  // namespace
}  // namespace zivo::testing
