/*
 * Exercises BackendClient against a scripted server on the local machine: plain requests, the
 * streamed exchange with its fallback, time-outs, closing, and the sentences that failures carry.
 * A typical test scripts a reply for a path, runs the client's coroutine through runTask, and
 * compares the answer or the caught failure, often with the requests the server recorded. The
 * fixture makes its server and clients anew for each test, and AssistTest adds a fixed body,
 * extras and a line collector for streamed calls.
 */
#include "app/backend_link/backend_client.h"

#include "app/backend_link/backend_failure.h"
#include "testing/assistant/scripted_backend.h"
#include "testing/qt/qt_test_support.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace zivo::assistant {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedBackend;
using testing::ScriptedReply;
using Kind = BackendTransportFailure::Kind;

// Listening on port 0 lets the system pick a free port, and closing the server leaves nobody
// behind it. The port must be read before close, as serverPort gives 0 once the server no longer
// listens.
QUrl closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const auto port = server.serverPort();
    server.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

// Returns a copy of the exception the task throws, so the caller can look at its kind or sentence.
// An exception of another type passes through, and a task that succeeds ends in the runtime_error
// below; either one fails the test.
template <typename Failure>
Failure failureOf(QCoro::Task<Json> task) {
    try {
        testing::runTask(std::move(task));
    } catch (const Failure& failure) {
        return failure;
    }
    throw std::runtime_error("the task did not fail as expected");
}

// Network objects need the application before they are made.
struct WithQtApp {
    WithQtApp() { testing::ensureQtApp(); }
};

class BackendClientTest : public ::testing::Test {
protected:
    // Must stay the first member: members are constructed in declaration order, so the application
    // exists before the server and the clients.
    WithQtApp app;
    ScriptedBackend backend;
    BackendClient client{QUrl(backend.base())};
    // Short limits so the time-out cases end quickly.
    BackendClient hasty{QUrl(backend.base()), BackendLimits{3000ms, 400ms, 400ms}};
};

TEST_F(BackendClientTest, GetsWithoutABodyAndPostsJsonWithItsLength) {
    backend.script("/version", ScriptedReply::json(200, {{"version", "1.2"}}));
    backend.script("/notes/save", ScriptedReply::json(200, {{"notes", Json::array()}}));
    EXPECT_EQ(testing::runTask(client.request("/version")), Json({{"version", "1.2"}}));
    // The é takes two bytes in UTF-8, so a length counted in characters would differ from the byte
    // count checked below.
    const Json body = {{"title", "Café"}, {"body", "oat milk"}};
    EXPECT_EQ(testing::runTask(client.request("/notes/save", body)), Json({{"notes", Json::array()}}));

    // The transport may send an idempotent GET again on a new connection, so
    // the first and the last request are what counts.
    ASSERT_GE(backend.requests().size(), 2u);
    EXPECT_EQ(backend.requests().front().method, "GET");
    EXPECT_TRUE(backend.requests().front().body.isEmpty());
    const auto& post = backend.requests().back();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.contentType, "application/json; charset=utf-8");
    EXPECT_EQ(post.contentLength, post.body.size());
    EXPECT_EQ(post.json, body);
}

// The status matters only once the body has proved to be a JSON object: the 502 with HTML is
// malformed, while the 400 with an object is a refusal that carries its error text. Where error is
// missing or no text, such as 7, the sentence is the general one.
TEST_F(BackendClientTest, AnswersAreReadBeforeTheirStatus) {
    struct Case {
        ScriptedReply reply;
        std::optional<QString> refusal;  // nothing: a malformed answer
    };
    Case cases[] = {
        {ScriptedReply::json(400, {{"error", "Write something first"}}), QStringLiteral("Write something first")},
        {ScriptedReply::json(500, {{"detail", "boom"}}), QStringLiteral("Request failed")},
        {ScriptedReply::json(404, {{"error", 7}}), QStringLiteral("Request failed")},
        {ScriptedReply::json(200, Json::array({1, 2})), std::nullopt},
        {ScriptedReply::bytes({"<html>Bad gateway</html>"}, "text/html"), std::nullopt},
        {ScriptedReply::bytes({"{\"reply\":\"\xFF\"}"}, "application/json"), std::nullopt},
    };
    // Index 4 is the HTML page, so reordering the table means changing this index too.
    cases[4].reply.status = 502;
    for (Case& c : cases) {
        backend.script("/x", std::move(c.reply));
        if (c.refusal) {
            EXPECT_EQ(failureOf<PlainFailure>(client.request("/x", Json::object())).sentence(), *c.refusal);
        } else {
            EXPECT_EQ(failureOf<BackendTransportFailure>(client.request("/x")).kind(), Kind::Malformed);
        }
    }
}

TEST_F(BackendClientTest, NoConnectionAndTimeOutsAreTransportFailures) {
    BackendClient refused(closedPort());
    EXPECT_EQ(failureOf<BackendTransportFailure>(refused.request("/version")).kind(), Kind::NoConnection);

    ScriptedReply silent;
    silent.never = true;
    backend.script("/slow-head", silent);
    EXPECT_EQ(failureOf<BackendTransportFailure>(hasty.request("/slow-head")).kind(), Kind::TimedOut);

    // The head comes at once, the body stalls past the body limit.
    ScriptedReply stalled = ScriptedReply::bytes({"{\"a\":", "1}"}, "application/json");
    // The gap between the two pieces is well over hasty's 400 ms body limit, so the body cannot be
    // complete in time.
    stalled.gap = 1500ms;
    backend.script("/slow-body", stalled);
    EXPECT_EQ(failureOf<BackendTransportFailure>(hasty.request("/slow-body")).kind(), Kind::TimedOut);
}

TEST_F(BackendClientTest, TheHeadAndTheBodyHaveALimitEach) {
    // 700 ms to the head and 700 ms of body: each inside 1 s, together not.
    BackendClient patient{QUrl(backend.base()), BackendLimits{3000ms, 1000ms, 1000ms}};
    ScriptedReply reply = ScriptedReply::bytes({"{\"a\":", "1}"}, "application/json");
    // The two delays must add up to more than 1000 ms, or a single limit spanning both phases
    // would pass this test too.
    reply.headDelay = 700ms;
    reply.gap = 700ms;
    backend.script("/two-phases", reply);
    EXPECT_EQ(testing::runTask(patient.request("/two-phases")), Json({{"a", 1}}));
}

TEST_F(BackendClientTest, CloseCutsOpenRequestsAndRefusesNewOnes) {
    ScriptedReply silent;
    silent.never = true;
    backend.script("/hang", silent);
    BackendClient patient(QUrl(backend.base()));
    bool failed = false;
    // The coroutine uses its captures through the closure, so watch, failed and patient must
    // outlive the task; they are declared before it for that.
    auto watch = [&]() -> QCoro::Task<void> {
        try {
            co_await patient.request("/hang");
        } catch (const BackendTransportFailure& failure) {
            failed = failure.kind() == Kind::NoConnection;
        }
    };
    auto task = watch();
    // The request has to be open at the server before close is called, or this would only test the
    // refusal of new requests.
    ASSERT_TRUE(testing::waitUntil([&] { return !backend.requests().empty(); }));
    patient.close();
    EXPECT_TRUE(testing::waitUntil([&] { return failed; }));
    EXPECT_EQ(failureOf<BackendTransportFailure>(patient.request("/version")).kind(), Kind::NoConnection);
}

// What the background helper knows reaches every request: a refusal sends
// nothing, an absent backend and a 503 answer carry their sentence.
TEST_F(BackendClientTest, TheHelpersSentencesStandForItsBackend) {
    const QString taken = QStringLiteral("Another Zivo backend is using port 8766. Quit it, then reopen Zivo.");
    client.setRefusal(taken);
    EXPECT_EQ(failureOf<BackendUnavailable>(client.request("/bootstrap", Json::object())).sentence(), taken);
    EXPECT_EQ(failureOf<BackendUnavailable>(
                  client.assist("/assist/stream", "/assistant", Json::object(), Json::object(), [](const Json&) {}))
                  .sentence(),
              taken);
    // Neither the plain request, nor the streamed one, nor a fallback to /assistant has reached
    // the server.
    EXPECT_TRUE(backend.requests().empty());
    client.setRefusal(std::nullopt);

    backend.script("/state", ScriptedReply::json(503, {{"error", "Zivo’s database is damaged."}}));
    // The 503 comes out as BackendUnavailable, the 500 below as PlainFailure, though both bodies
    // carry an error text.
    const auto unusable = std::make_exception_ptr(failureOf<BackendUnavailable>(client.request("/state")));
    EXPECT_EQ(errorText(unusable), QStringLiteral("Zivo’s database is damaged."));
    EXPECT_TRUE(backendUnavailable(unusable));
    backend.script("/notes", ScriptedReply::json(500, {{"error", "Could not save changes"}}));
    EXPECT_FALSE(backendUnavailable(std::make_exception_ptr(failureOf<PlainFailure>(client.request("/notes")))));

    BackendClient refused(closedPort());
    const QString absent = QStringLiteral("The background helper isn’t running, so nothing was done.");
    refused.setAbsence(absent);
    // The sentence set as absence takes the place of the NoConnection failure that a client
    // without one gives.
    EXPECT_EQ(failureOf<BackendUnavailable>(refused.request("/version")).sentence(), absent);
    EXPECT_EQ(failureOf<BackendUnavailable>(
                  refused.assist("/assist/stream", "/assistant", Json::object(), Json::object(), [](const Json&) {}))
                  .sentence(),
              absent);
    // A time-out is no absence: something took the connection.
    ScriptedReply silent;
    silent.never = true;
    backend.script("/slow", silent);
    hasty.setAbsence(absent);
    EXPECT_EQ(failureOf<BackendTransportFailure>(hasty.request("/slow")).kind(), Kind::TimedOut);
}

// A streamed exchange with its listener's lines.
struct Streamed {
    Json result;
    std::vector<Json> lines;
};

class AssistTest : public BackendClientTest {
protected:
    const Json body = {{"text", "hello"}, {"speak", false}, {"history", Json::array()}};
    // speak is in both maps with different values, which shows whether the extras were merged in
    // (true) or left out (false).
    const Json extras = {{"speak", true}, {"voice", "buddy_george"}};

    // The listener keeps the pointer, so the vector must outlive the returned task.
    QCoro::Task<Json> assist(std::vector<Json>* lines) {
        return client.assist("/assist/stream", "/assistant", body, extras,
                             [lines](const Json& line) { lines->push_back(line); });
    }
    Streamed run() {
        Streamed out;
        out.result = testing::runTask(assist(&out.lines));
        return out;
    }
};

TEST_F(AssistTest, StreamsLinesToTheListenerAndAnswersTheLastResult) {
    // The second piece ends inside a delta's type and the last line has no line feed, so the
    // client must join pieces and also read what is left at the end.
    ScriptedReply reply = ScriptedReply::bytes({
        "{\"type\":\"delta\",\"text\":\"Hel\"}\n{\"type\":\"speech\",\"id\":\"abc\",\"private\":false}\n",
        "{\"type\":\"result\",\"reply\":\"first\"}\nnot json\n{\"type\":\"del",
        "ta\",\"text\":\"lo\"}\n{\"type\":\"result\",\"reply\":\"Hello\",\"timing_ms\":12}",
    });
    reply.gap = 20ms;
    backend.script("/assist/stream", reply);
    const Streamed out = run();
    // The later of the two results wins, and its type key is not part of the answer.
    EXPECT_EQ(out.result, Json({{"reply", "Hello"}, {"timing_ms", 12}}));
    // Of six lines the listener gets three, the two deltas and the speech: both results are
    // withheld and the line that is not JSON is skipped.
    ASSERT_EQ(out.lines.size(), 3u);
    EXPECT_EQ(out.lines[0]["text"], "Hel");
    EXPECT_EQ(out.lines[1]["type"], "speech");
    EXPECT_EQ(out.lines[2]["text"], "lo");
    // The extras replace the body's keys of the same name, in place.
    ASSERT_EQ(backend.requests().size(), 1u);
    EXPECT_EQ(backend.requests()[0].json.dump(),
              R"({"text":"hello","speak":true,"history":[],"voice":"buddy_george"})");
}

TEST_F(AssistTest, ARefusalOrAnUnreadableStreamFallsBackOnceWithoutTheExtras) {
    // In the third case the fault lies across the cut: 0xC3 opens a two-byte character, but the
    // next piece starts with a parenthesis, 0x28, where a byte from 0x80 to 0xBF is needed.
    ScriptedReply cases[] = {
        ScriptedReply::json(400, {{"error", "Command must contain 1 to 4000 characters"}}),
        ScriptedReply::json(503, {{"detail", "later"}}),
        ScriptedReply::bytes({"{\"type\":\"delta\",\"text\":\"\xC3", "(\"}\n"}),
    };
    for (ScriptedReply& streamReply : cases) {
        // Each case has its own server, so paths() holds the two requests of this case alone.
        ScriptedBackend fresh;
        BackendClient freshClient{QUrl(fresh.base())};
        fresh.script("/assist/stream", streamReply);
        fresh.script("/assistant", ScriptedReply::json(200, {{"reply", "From the plain path"}}));
        std::vector<Json> lines;
        const Json result = testing::runTask(freshClient.assist("/assist/stream", "/assistant", body, extras,
                                                                [&](const Json& line) { lines.push_back(line); }));
        EXPECT_EQ(result, Json({{"reply", "From the plain path"}}));
        EXPECT_EQ(fresh.paths(), (std::vector<QString>{"/assist/stream", "/assistant"}));
        // The second request carries the body as it was given: speak is still false and there is
        // no voice.
        EXPECT_EQ(fresh.requests().at(1).json, body);
    }
}

TEST_F(AssistTest, TheFallbacksRefusalIsTheFailure) {
    backend.script("/assist/stream", ScriptedReply::json(400, {{"error", "Invalid reminders"}}));
    backend.script("/assistant", ScriptedReply::json(400, {{"error", "Invalid reminders"}}));
    std::vector<Json> lines;
    EXPECT_EQ(failureOf<PlainFailure>(assist(&lines)).sentence(), "Invalid reminders");
}

TEST_F(AssistTest, NoConnectionTimeOutsAndAnEarlyEndDoNotFallBack) {
    std::vector<Json> lines;
    BackendClient refused(closedPort());
    EXPECT_EQ(failureOf<BackendTransportFailure>(
                  refused.assist("/assist/stream", "/assistant", body, extras, [](const Json&) {}))
                  .kind(),
              Kind::NoConnection);

    ScriptedReply silent;
    silent.never = true;
    backend.script("/assist/stream", silent);
    EXPECT_EQ(failureOf<BackendTransportFailure>(
                  hasty.assist("/assist/stream", "/assistant", body, extras, [](const Json&) {}))
                  .kind(),
              Kind::TimedOut);

    // The stream ends in good order after one delta but without a result, which is a failure even
    // though the listener has already had the delta.
    backend.script("/assist/stream", ScriptedReply::lines({{{"type", "delta"}, {"text", "Half"}}}));
    EXPECT_EQ(failureOf<PlainFailure>(assist(&lines)).sentence(), "The answer stopped early.");
    EXPECT_EQ(lines.size(), 1u);
    // One entry comes from hasty's timed-out call and one from the last call; /assistant is
    // missing, so neither fell back.
    EXPECT_EQ(backend.paths(), (std::vector<QString>{"/assist/stream", "/assist/stream"}));
}

TEST_F(AssistTest, AFailingListenerFailsTheExchange) {
    backend.script("/assist/stream", ScriptedReply::lines({{{"type", "delta"}, {"text", "x"}}, {{"type", "result"}}}));
    // The listener's own exception must reach the caller unchanged. Taking it for an unreadable
    // stream would send a second request, which the check of paths() would show.
    EXPECT_THROW(testing::runTask(client.assist("/assist/stream", "/assistant", body, extras,
                                                [](const Json&) { throw std::logic_error("listener bug"); })),
                 std::logic_error);
    EXPECT_EQ(backend.paths(), std::vector<QString>{"/assist/stream"});
}

}  // namespace
}  // namespace zivo::assistant
