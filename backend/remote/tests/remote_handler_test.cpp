/*
 * Checks the remote's request handling without a socket: the tests build request heads by hand and
 * pass them to the handler. `screen` judges a head before its body and answers a refusal or
 * nothing, while `answer` produces the full reply. The fixture gives the handler a temporary page
 * folder and a Connections object with a fixed clock, a fixed address and a stand-alone
 * RunningServer, so no network is needed.
 */
#include "backend/remote/remote_handler.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/backend/temporary_folder.h"

namespace zivo::remote {
namespace {

using nlohmann::json;
using shell::Reply;
using shell::RequestHead;

class RemoteHandlerTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the handler is given the folder while it is still
    // empty. No style.css is written, which the page test relies on for its missing file.
    RemoteHandlerTest() {
        std::ofstream(folder_ / "companion.html") << "<!doctype html>";
        std::ofstream(folder_ / "companion.js") << "\"use strict\";";
    }
    ~RemoteHandlerTest() override { std::filesystem::remove_all(folder_); }

    // The default length "2" fits the body "{}"; a test with another body passes its own length.
    static RequestHead post(const std::string& target, const std::string& length = "2") {
        RequestHead head;
        head.method = "POST";
        head.target = target;
        head.host = "192.168.1.20:8767";
        head.contentType = "application/json";
        head.contentLength = length;
        return head;
    }
    static RequestHead get(const std::string& target) {
        RequestHead head;
        head.method = "GET";
        head.target = target;
        head.host = "192.168.1.20:8767";
        return head;
    }
    // Goes through a real pairing: the link's code is what follows the first '=' in the URL, and
    // posting it to /pair yields the bearer token.
    std::string bearer() {
        const json url = connections_.startPairing();
        const std::string link = url["url"].get<std::string>().substr(url["url"].get<std::string>().find('=') + 1);
        const std::string body = json{{"token", link}}.dump();
        return handler_.answer(post("/pair", std::to_string(body.size())), body).json["token"];
    }

    // Declared before `handler_`, which takes the path in its initializer; members are built in
    // declaration order.
    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-remote-page");
    Connections connections_{8767, [] { return 1'800'000'000.0; },
                             [] { return std::optional<std::string>("192.168.1.20"); },
                             [](Connections&, const std::string&, int) { return std::make_unique<RunningServer>(); }};
    RemoteHandler handler_{connections_, "192.168.1.20", 8767, folder_};
};

// Each head starts from an acceptable one and is changed to meet one refusal; the foreign Origin
// also has a wrong content type, so its 403 shows which check comes first.
TEST_F(RemoteHandlerTest, GateRefusalsInOrder) {
    struct Case {
        const char* what;
        RequestHead head;
        int status;
        const char* sentence;
    };
    RequestHead foreignHost = get("/");
    foreignHost.host = "evil.example:8767";
    RequestHead otherSite = post("/command");
    otherSite.origin = "http://evil.example";
    otherSite.contentType = "text/plain";  // the Origin is refused before anything else is read
    RequestHead sameSite = post("/nowhere");
    sameSite.origin = "http://192.168.1.20:8767";
    RequestHead textPlain = post("/pair");
    textPlain.contentType = "text/plain";
    RequestHead put = get("/");
    put.method = "PUT";
    // The lengths are judged as header text alone, as no body is passed to `screen`: "0", "4097"
    // and "two" all end in the same 400.
    const Case cases[] = {
        {"foreign Host", foreignHost, 403, "Forbidden"},
        {"other site's Origin", otherSite, 403, "Origin not allowed"},
        {"text/plain", textPlain, 415, "Use JSON"},
        {"empty body", post("/pair", "0"), 400, "Invalid request"},
        {"body over 4096", post("/pair", "4097"), 400, "Invalid request"},
        {"length not a number", post("/pair", "two"), 400, "Invalid request"},
        {"PUT", put, 404, "Not found"},
    };
    for (const auto& c : cases) {
        const auto refusal = handler_.screen(c.head);
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->status, c.status) << c.what;
        EXPECT_EQ(refusal->json, json({{"error", c.sentence}})) << c.what;
    }
    // An Origin equal to the remote's own address passes, and the unknown path does not matter
    // yet: paths are left to `answer`.
    EXPECT_FALSE(handler_.screen(sameSite));
}

TEST_F(RemoteHandlerTest, BodiesAndPaths) {
    // "[]" is valid JSON but not an object, and "{x}" does not parse; both are invalid requests.
    EXPECT_EQ(handler_.answer(post("/pair", "2"), "[]").json, json({{"error", "Invalid request"}}));
    EXPECT_EQ(handler_.answer(post("/pair", "3"), "{x}").status, 400);
    EXPECT_EQ(handler_.answer(post("/nowhere"), "{}").status, 401) << "no bearer: not even told the path is unknown";

    // With a valid bearer the same path now gets 404 where it got 401 before.
    RequestHead unknown = post("/nowhere");
    unknown.authorization = "Bearer " + bearer();
    const Reply reply = handler_.answer(unknown, "{}");
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.json, json({{"error", "Not found"}}));
}

TEST_F(RemoteHandlerTest, PageFilesAndTheirTypes) {
    const Reply page = handler_.answer(get("/"), "");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(page.bytes, "<!doctype html>");
    // Public paths differ from file names: /app.js is served from companion.js, while the file
    // name /companion.html is itself unknown.
    EXPECT_EQ(handler_.answer(get("/app.js"), "").contentType, "text/javascript");
    EXPECT_EQ(handler_.answer(get("/style.css"), "").status, 404) << "missing file";
    // The target is matched whole, so a query string makes "/" an unknown path.
    EXPECT_EQ(handler_.answer(get("/?x=1"), "").status, 404);
    EXPECT_EQ(handler_.answer(get("/companion.html"), "").status, 404);
}

TEST_F(RemoteHandlerTest, EveryAnswerCarriesTheSecurityHeaders) {
    RequestHead foreignHost = get("/");
    foreignHost.host = "127.0.0.1:8767";
    // Covers a served page, an unknown path, a POST without a bearer and a Host that differs from
    // the handler's address.
    for (const Reply& reply : {handler_.answer(get("/"), ""), handler_.answer(get("/missing"), ""),
                               handler_.answer(post("/heartbeat"), "{}"), handler_.answer(foreignHost, "")}) {
        // The map makes header order irrelevant, and a missing header reads as an empty string,
        // which fails the comparison.
        std::map<std::string, std::string> headers(reply.headers.begin(), reply.headers.end());
        EXPECT_EQ(headers["Cache-Control"], "no-store");
        EXPECT_EQ(headers["Referrer-Policy"], "no-referrer");
        EXPECT_EQ(headers["X-Content-Type-Options"], "nosniff");
        EXPECT_EQ(headers["Content-Security-Policy"],
                  "default-src 'self'; style-src 'self'; script-src 'self'; connect-src 'self'; "
                  "frame-ancestors 'none'; form-action 'none'");
    }
}

}  // namespace
}  // namespace zivo::remote
