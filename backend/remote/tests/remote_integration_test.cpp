/*
 * Runs the whole program as a separate process and talks to it from two sides: the computer's own
 * API through `backend_`, and the phone's remote through raw HTTP on a second port. The computer
 * side asks for a pairing link, which also starts the remote; the phone side trades the link's
 * code for a bearer token and uses that token for its later requests. Raw requests let the tests
 * send headers and framing that an ordinary HTTP client would refuse to produce.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "testing/backend/backend_process.h"

namespace zivo::testing {
namespace {

using nlohmann::json;

// The program with its remote on 127.0.0.1 at `remotePort`.
BackendProcess::Options remoteOnLoopback(int remotePort) {
    // The port is chosen before the program starts and handed over in its environment, so the test
    // knows where to reach the remote.
    BackendProcess::Options options;
    options.environment = {{"ZIVO_REMOTE_LAN_IP", "127.0.0.1"}, {"ZIVO_REMOTE_PORT", std::to_string(remotePort)}};
    return options;
}

// Gives each test its own program process and remote port, with helpers for both sides. A test
// must ask for a link, directly or by pairing a phone, before the remote listens.
class RemoteApi : public ::testing::Test {
protected:
    // `remotePort_` has to be set before `backend_` is built from it, which the declaration order
    // of the two fields ensures.
    RemoteApi() : remotePort_(freeLoopbackPort()), backend_(remoteOnLoopback(remotePort_)) {}

    std::string host() const { return "127.0.0.1:" + std::to_string(remotePort_); }

    // The pairing code of a new link.
    std::string newLink() {
        const auto answer = backend_.post("/connections/pair", json::object());
        EXPECT_EQ(answer.status, 200) << answer.body;
        const std::string url = answer.json["url"];
        // rfind with position 0 matches only at the start, so this is a prefix check.
        EXPECT_EQ(url.rfind("http://" + host() + "/#pair=", 0), 0u) << url;
        // Skips the six characters of "#pair=", leaving the bare code.
        return url.substr(url.find("#pair=") + 6);
    }

    // Writes the request by hand. An empty `hostHeader` means the remote's real address; any other
    // text is sent as the Host while the connection still goes to the same port.
    HttpAnswer remote(const std::string& method, const std::string& target, const std::string& body = "",
                      const std::vector<std::string>& headers = {}, const std::string& hostHeader = "") {
        std::string request = method + " " + target +
                              " HTTP/1.1\r\nHost: " + (hostHeader.empty() ? host() : hostHeader) +
                              "\r\nConnection: close\r\n";
        if (method == "POST") {
            // The JSON type is added only when the caller gave none, so the text/plain case sends
            // a single Content-Type and tests the type, not a repeated header.
            const bool typed = std::any_of(headers.begin(), headers.end(),
                                           [](const std::string& h) { return h.rfind("Content-Type:", 0) == 0; });
            if (!typed) request += "Content-Type: application/json\r\n";
            // The length comes from the body here, so callers must not add a Content-Length of
            // their own; tests of broken framing build the whole request themselves.
            request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        }
        for (const auto& header : headers) request += header + "\r\n";
        return rawHttp(remotePort_, request + "\r\n" + body);
    }
    // An empty `bearer` leaves the Authorization header out altogether, which is how the "no
    // bearer" case is made.
    HttpAnswer remotePost(const std::string& target, const json& body, const std::string& bearer = "") {
        return remote(
            "POST", target, body.dump(),
            bearer.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Authorization: Bearer " + bearer});
    }
    // Takes a new link each time, because a link pairs one phone and an older one is replaced by a
    // newer.
    std::string pairPhone(const std::string& name = "Phone") {
        const auto answer = remotePost("/pair", {{"token", newLink()}, {"name", name}});
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.json.value("token", "");
    }

    // Must stay above `backend_`, whose options are made from this port.
    int remotePort_;
    BackendProcess backend_;
};

// Follows one phone through its whole life: link, page, pairing, command, claim by the computer,
// result, heartbeat, disconnect and stop. The steps build on each other, so their order matters.
TEST_F(RemoteApi, PairPageCommandNextResultAndStop) {
    // Before the first link is requested the remote is off and holds nothing.
    EXPECT_EQ(backend_.get("/connections").json,
              json({{"wifi_enabled", false}, {"pending_commands", 0}, {"peers", json::array()}}));
    // This first link is made only to be replaced by the request that follows it.
    const std::string link = newLink();
    const auto pairing = backend_.post("/connections/pair", json::object());
    EXPECT_EQ(pairing.json["expires_in"], 180);
    EXPECT_EQ(pairing.json["status"], "Scan on your phone using the same Wi-Fi.");
    EXPECT_EQ(remotePost("/pair", {{"token", link}}).status, 403) << "a newer link replaced it";

    const auto page = remote("GET", "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.header("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("/app.js"), std::string::npos);
    EXPECT_EQ(page.header("cache-control"), "no-store");
    EXPECT_EQ(page.header("x-content-type-options"), "nosniff");
    EXPECT_EQ(page.header("referrer-policy"), "no-referrer");
    EXPECT_TRUE(page.header("content-security-policy"));
    EXPECT_TRUE(page.header("content-length"));
    EXPECT_EQ(remote("GET", "/app.js").header("content-type"), "text/javascript");
    EXPECT_EQ(remote("GET", "/style.css").header("content-type"), "text/css");
    // A path outside the page's files gets a JSON refusal.
    EXPECT_EQ(remote("GET", "/secrets").json, json({{"error", "Not found"}}));

    const std::string bearer = pairPhone("Kitchen phone");
    const auto sent = remotePost("/command", {{"text", "open photos"}}, bearer);
    ASSERT_EQ(sent.status, 200) << sent.body;
    EXPECT_EQ(backend_.get("/connections").json["pending_commands"], 1);

    // Claiming hands the job to the computer side with the id the phone was given, the phone's
    // name and the parsed action rather than the text it sent.
    const auto next = backend_.post("/connections/next", json::object());
    EXPECT_EQ(next.json["job"]["id"], sent.json["job_id"]);
    EXPECT_EQ(next.json["job"]["name"], "Kitchen phone");
    EXPECT_EQ(next.json["job"]["action"], json({{"kind", "open_app"}, {"app", "photos"}}));
    // The one job is already processing, so a second claim finds nothing queued and answers a null
    // job.
    EXPECT_EQ(backend_.post("/connections/next", json::object()).json, json({{"job", nullptr}}));
    EXPECT_EQ(
        backend_.post("/connections/result", json{{"id", sent.json["job_id"]}, {"message", "Opened Photos."}}).json,
        json({{"ok", true}}));

    // The phone learns the result by asking: its heartbeat lists its jobs with the message the
    // computer reported.
    const auto beat = remotePost("/heartbeat", json::object(), bearer);
    EXPECT_EQ(beat.json["name"], "Kitchen phone");
    EXPECT_EQ(beat.json["jobs"][0]["state"], "done");
    EXPECT_EQ(beat.json["jobs"][0]["message"], "Opened Photos.");
    const auto peers = backend_.get("/connections").json["peers"];
    ASSERT_EQ(peers.size(), 1u);
    EXPECT_EQ(peers[0]["online"], true);

    EXPECT_EQ(remotePost("/disconnect", json::object(), bearer).json, json({{"disconnected", true}}));
    // The token stops working as soon as its phone is removed, so the same bearer that worked
    // above now gets 401.
    EXPECT_EQ(remotePost("/heartbeat", json::object(), bearer).status, 401);

    const auto stopped = backend_.post("/connections/stop", json::object());
    EXPECT_EQ(stopped.json["wifi_enabled"], false);
    EXPECT_EQ(remote("GET", "/").status, 0) << "nothing listens any more";
}

// Checks status, sentence and common headers of each refusal over the network, then the two limits
// that need several requests to reach.
TEST_F(RemoteApi, RefusalStatusesAndBodies) {
    const std::string bearer = pairPhone();
    struct Case {
        const char* what;
        HttpAnswer answer;
        int status;
        const char* sentence;
    };
    // The requests are sent while this array is being filled, in the order written; the loop below
    // only inspects the stored answers. The refused command creates no job, so ten places are
    // still free afterwards.
    const Case cases[] = {
        {"no bearer", remotePost("/heartbeat", json::object()), 401, "Pair this phone with Zivo first."},
        {"unknown bearer", remotePost("/heartbeat", json::object(), "x" + bearer), 401,
         "Connection ended. Scan a new QR code on your computer."},
        {"used link", remotePost("/pair", {{"token", "nope"}}), 403,
         "Pairing link expired or already used. Generate a new QR code on your computer."},
        {"foreign Host", remote("GET", "/", "", {}, "attacker.example:" + std::to_string(remotePort_)), 403,
         "Forbidden"},
        {"other Origin", remote("POST", "/heartbeat", "{}", {"Origin: http://attacker.example"}), 403,
         "Origin not allowed"},
        {"unknown path", remotePost("/shell", json::object(), bearer), 404, "Not found"},
        {"not JSON", remote("POST", "/pair", "{}", {"Content-Type: text/plain"}), 415, "Use JSON"},
        {"refused command", remotePost("/command", {{"text", "open Slack"}}, bearer), 400,
         "This remote supports opening apps and searching Google. Your notes are not shared."},
        {"not an object", remotePost("/command", json::array(), bearer), 400, "Invalid request"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer.status, c.status) << c.what << ": " << c.answer.body;
        EXPECT_EQ(c.answer.error(), c.sentence) << c.what;
        EXPECT_EQ(c.answer.header("content-type"), "application/json") << c.what;
        EXPECT_EQ(c.answer.header("cache-control"), "no-store") << c.what;
    }

    // This phone is the only one paired, so it may use all ten waiting places; nothing claims the
    // jobs, so the eleventh is refused.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(remotePost("/command", {{"text", "open calculator"}}, bearer).status, 200);
    const auto busy = remotePost("/command", {{"text", "open calculator"}}, bearer);
    EXPECT_EQ(busy.status, 429);
    EXPECT_EQ(busy.error(), "The computer has too many requests waiting. Try again shortly.");

    // With the phone paired at the start these make eight, the maximum. A link can still be issued
    // after that; it is the pairing itself that answers 409.
    for (int i = 0; i < 7; ++i) pairPhone();
    const auto ninth = remotePost("/pair", {{"token", newLink()}});
    EXPECT_EQ(ninth.status, 409);
    EXPECT_EQ(ninth.error(), "Eight Wi-Fi remotes are already paired. Remove one on your computer.");
}

// The server's own refusals, which no route sees, carry the page's headers
// too; a second Host is refused rather than judged by the first alone.
TEST_F(RemoteApi, TheServersOwnRefusalsCarryTheSecurityHeaders) {
    newLink();  // the remote serves once a phone may pair
    const std::string hostLine = "Host: " + host() + "\r\n";
    std::string manyFields;
    // Two hundred short fields test the number of headers, apart from the single 70000-character
    // header, which tests their size.
    for (int i = 0; i < 200; ++i) manyFields += "X-Field-" + std::to_string(i) + ": x\r\n";
    // Stops after the Content-Type line without the blank line that ends the headers, so each case
    // can add its own conflicting length or chunk fields.
    const std::string post = "POST /heartbeat HTTP/1.1\r\n" + hostLine + "Content-Type: application/json\r\n";
    struct Case {
        const char* what;
        std::string request;
    };
    // In the chunked case "zz" is not a hexadecimal size. The two length cases disagree about
    // where the body ends, so the server has to refuse them rather than pick one reading.
    const Case cases[] = {
        {"malformed request line", "GARBAGE\r\n\r\n"},
        {"bad version", "GET / HTTP/9.9\r\n" + hostLine + "\r\n"},
        {"oversize header", "GET / HTTP/1.1\r\n" + hostLine + "X-Big: " + std::string(70000, 'a') + "\r\n\r\n"},
        {"too many fields", "GET / HTTP/1.1\r\n" + hostLine + manyFields + "\r\n"},
        {"length with chunked", post + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n{}"},
        {"bad chunk size", post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n"},
        {"duplicate length", post + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}"},
        {"repeated Host", "GET / HTTP/1.1\r\n" + hostLine + "Host: attacker.example\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const HttpAnswer answer = rawHttp(remotePort_, c.request);
        EXPECT_EQ(answer.status, 400) << c.what << ": " << answer.body;
        EXPECT_EQ(answer.header("cache-control"), "no-store") << c.what;
        EXPECT_EQ(answer.header("referrer-policy"), "no-referrer") << c.what;
        EXPECT_EQ(answer.header("x-content-type-options"), "nosniff") << c.what;
        // value_or turns an absent header into an empty text, so the check fails with a message
        // instead of reading an empty optional.
        EXPECT_NE(answer.header("content-security-policy").value_or("").find("frame-ancestors 'none'"),
                  std::string::npos)
            << c.what;
    }
}

// Beyond its connection cap the remote answers 503 itself, with the page's
// headers like every other answer of the remote.
TEST_F(RemoteApi, TheAnswerBeyondTheConnectionCapCarriesTheSecurityHeaders) {
    newLink();
    std::vector<int> held;
    // Opens 128 connections that send nothing and stay open, so that the next one is beyond the
    // cap.
    for (int i = 0; i < 128; ++i) {
        // SOCK_CLOEXEC keeps the descriptor from being inherited by a program started later, which
        // would hold the connection open after the close here.
        const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Port and address go into the structure in network byte order, hence htons and htonl.
        address.sin_port = htons(static_cast<uint16_t>(remotePort_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << i;
        held.push_back(sock);
    }
    // Must be sent while the sockets are still held: closing them first would free places and the
    // page could be served normally.
    const HttpAnswer answer = rawHttp(remotePort_, "GET / HTTP/1.1\r\nHost: " + host() + "\r\n\r\n");
    for (const int sock : held) ::close(sock);
    EXPECT_EQ(answer.status, 503) << answer.body;
    EXPECT_EQ(answer.header("cache-control"), "no-store");
    EXPECT_EQ(answer.header("referrer-policy"), "no-referrer");
    EXPECT_EQ(answer.header("x-content-type-options"), "nosniff");
    EXPECT_NE(answer.header("content-security-policy").value_or("").find("frame-ancestors 'none'"), std::string::npos);
}

// Occupies the remote's port before the program starts. The program itself still runs and answers;
// only the request for a link, which needs the remote to listen, fails.
TEST(RemoteApiPort, ABusyPortAnswers503AndNoServerRuns) {
    const int port = freeLoopbackPort();
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening makes the holder a real server on that port, as another app would be.
    ASSERT_EQ(::listen(holder, 1), 0);

    BackendProcess backend(remoteOnLoopback(port));
    const auto answer = backend.post("/connections/pair", json::object());
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(answer.error(),
              "Could not start Wi-Fi remote on port 8767. Check your network or another app using that port.");
    // The failed start leaves no trace in the state: the remote is still reported as off.
    EXPECT_EQ(backend.get("/connections").json["wifi_enabled"], false);
    ::close(holder);
}

}  // namespace
}  // namespace zivo::testing
