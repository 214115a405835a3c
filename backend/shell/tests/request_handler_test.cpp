/*
 * Checks how a handler turns a request head and body into a reply. The fixture fills a route table
 * with routes that answer or throw in one particular way; the tests send requests through answer,
 * or through screen for the checks on the head alone, and compare status and JSON. What the
 * handler logs is gathered in a string, so the tests can also tell which failures leave a trace.
 */
#include "backend/shell/request_handler.h"

#include <gtest/gtest.h>

#include "backend/shell/failures.h"
#include "backend/store/database.h"

namespace zivo::shell {
namespace {

class HandlerTest : public ::testing::Test {
protected:
    // The handler is built before the table has any routes, and one test adds more later, so it
    // has to look routes up in this table at request time; a copy taken here would be empty.
    HandlerTest() : handler_(routes_, 8766, [this](const std::string& line) { trace_ += line; }) {
        routes_.addGet("/state", [](const RouteRequest&) { return Reply::ofJson({{"ok", true}}); });
        routes_.addPost("/echo", [](const RouteRequest& r) { return Reply::ofJson(r.body); });
        routes_.addPost("/refuse",
                        [](const RouteRequest&) -> Reply { throw Refusal::unacceptable("Write something first"); });
        routes_.addPost("/gone", [](const RouteRequest&) -> Reply { throw Refusal::notFound("No timings cached"); });
        routes_.addPost("/private", [](const RouteRequest&) -> Reply { throw Refusal::notPermitted("Not shared"); });
        routes_.addPost("/service",
                        [](const RouteRequest&) -> Reply { throw Refusal::serviceFailed("Service is down"); });
        routes_.addPost("/unsaved", [](const RouteRequest&) -> Reply { throw Refusal::notSaved("Could not cache"); });
        // Two failures come from this one route: at() throws when "id" is missing, and get<int>()
        // throws when it is not a number. Both are exceptions of the JSON library, not Refusals,
        // and the handler has to answer them with 400.
        routes_.addPost("/bad-field", [](const RouteRequest& r) -> Reply {
            return Reply::ofJson({{"id", r.body.at("id").get<int>()}});
        });
        routes_.addPost("/invalid", [](const RouteRequest&) -> Reply { throw InvalidRequest("x"); });
        routes_.addPost("/store-fails", [](const RouteRequest&) -> Reply {
            throw store::DatabaseError("database or disk is full", SQLITE_FULL);
        });
        routes_.addPost("/crash", [](const RouteRequest&) -> Reply { throw std::runtime_error("boom"); });
        routes_.addGet("/get-store-fails",
                       [](const RouteRequest&) -> Reply { throw store::DatabaseError("disk full"); });
    }

    // Builds a head that passes the caller check for port 8766; a test then spoils the fields it
    // is about. The length of 2 is that of "{}" and is not adjusted for other bodies.
    static RequestHead head(std::string method, std::string target) {
        RequestHead h;
        h.method = std::move(method);
        h.target = std::move(target);
        h.host = "127.0.0.1:8766";
        if (h.method == "POST") {
            h.contentType = "application/json";
            h.contentLength = "2";
        }
        return h;
    }

    // The order of these members matters: handler_ is given routes_ and a callback that appends to
    // trace_, so it is declared last, which makes it the last one built and the first one
    // destroyed.
    RouteTable routes_;
    // Logged lines are joined without a separator and add up over the calls of a test, so a test
    // that looks at a second failure clears it first.
    std::string trace_;
    Handler handler_;
};

TEST_F(HandlerTest, RoutesOnTheExactRawTarget) {
    EXPECT_EQ(handler_.answer(head("GET", "/state"), "").json, nlohmann::json({{"ok", true}}));
    // The target is neither cut at the query nor decoded nor folded to lower case: "/%73tate"
    // would decode to "/state" and still gets 404.
    for (const char* target : {"/state?x=1", "/state/", "/State", "/nowhere", "/%73tate"}) {
        const Reply reply = handler_.answer(head("GET", target), "");
        EXPECT_EQ(reply.status, 404) << target;
        EXPECT_EQ(reply.json, nlohmann::json({{"error", "Not found"}})) << target;
    }
    // A GET row does not answer POST and the other way round.
    EXPECT_EQ(handler_.answer(head("POST", "/state"), "{}").status, 404);
    EXPECT_EQ(handler_.answer(head("GET", "/echo"), "").status, 404);
}

TEST_F(HandlerTest, OnlyGetAndPostAreServed) {
    for (const char* method : {"PUT", "DELETE", "PATCH", "OPTIONS", "HEAD"}) {
        // The path exists for GET, so the 404 can only come from the method. HEAD is not treated
        // as a GET.
        auto refusal = handler_.screen(head(method, "/state"));
        ASSERT_TRUE(refusal) << method;
        EXPECT_EQ(refusal->status, 404) << method;
    }
}

TEST_F(HandlerTest, ForeignCallersAreRefusedBeforeAnythingElse) {
    // Host, content type and path are all wrong here. The 403, rather than 415 or 404, shows that
    // the caller is judged first, so a foreign page learns nothing about the routes.
    auto h = head("POST", "/nowhere");
    h.contentType = "text/plain";
    h.host = "attacker.example:8766";
    auto refusal = handler_.screen(h);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->status, 403);
    EXPECT_EQ(refusal->json, nlohmann::json({{"error", "Forbidden"}}));
}

TEST_F(HandlerTest, RouteFailuresBecomeTheirSentences) {
    struct Case {
        const char* target;
        const char* body;
        int status;
        const char* error;
    };
    // The rows cover three sources of failure: a Refusal keeps its own sentence, malformed fields
    // and InvalidRequest share one general sentence, and a store failure hides its cause behind
    // "Could not save changes". The two "/echo" rows fail while the body is parsed, before the
    // route runs.
    const Case cases[] = {
        {"/refuse", "{}", 400, "Write something first"},
        {"/gone", "{}", 404, "No timings cached"},
        {"/private", "{}", 403, "Not shared"},
        {"/service", "{}", 502, "Service is down"},
        {"/unsaved", "{}", 500, "Could not cache"},
        {"/bad-field", "{}", 400, "Invalid request"},
        {"/bad-field", R"({"id":"seven"})", 400, "Invalid request"},
        {"/invalid", "{}", 400, "Invalid request"},
        {"/store-fails", "{}", 500, "Could not save changes"},
        {"/echo", "[]", 400, "Use a JSON object"},
        {"/echo", "{", 400, "Invalid request"},
    };
    for (const auto& c : cases) {
        const Reply reply = handler_.answer(head("POST", c.target), c.body);
        EXPECT_EQ(reply.status, c.status) << c.target << " " << c.body;
        EXPECT_EQ(reply.json, nlohmann::json({{"error", c.error}})) << c.target << " " << c.body;
    }
    // Of the expected failures only a failed write is logged, with its cause.
    EXPECT_EQ(trace_, "request POST /store-fails failed: database or disk is full");
}

TEST_F(HandlerTest, EveryRefusalKindHasItsStatus) {
    struct Case {
        Refusal refusal;
        int status;
    };
    // The status is part of the path added below, and a path can be taken once per method, so two
    // rows with the same status would make addPost throw.
    const Case cases[] = {
        {Refusal::unacceptable("No."), 400},  {Refusal::notFound(), 404},
        {Refusal::unauthorized("Who?"), 401}, {Refusal::forbidden("Not you."), 403},
        {Refusal::conflict("Full."), 409},    {Refusal::tooManyRequests("Later."), 429},
        {Refusal::unavailable("Down."), 503},
    };
    for (const auto& c : cases) {
        routes_.addPost("/kind" + std::to_string(c.status),
                        [refusal = c.refusal](const RouteRequest&) -> Reply { throw refusal; });
        const Reply reply = handler_.answer(head("POST", "/kind" + std::to_string(c.status)), "{}");
        EXPECT_EQ(reply.status, c.status);
        // The expected text is read from the refusal itself, which also covers notFound() with its
        // default sentence.
        EXPECT_EQ(reply.json, nlohmann::json({{"error", c.refusal.what()}}));
    }
}

TEST_F(HandlerTest, UnexpectedFailuresAreTracedAndAnswerNoBody) {
    // An exception of no expected type must not reach the client: the reply has no body, and the
    // cause goes to the trace alone.
    const Reply reply = handler_.answer(head("POST", "/crash"), "{}");
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.kind, Reply::Kind::Empty);
    EXPECT_NE(trace_.find("boom"), std::string::npos);

    // GET paths have no mapping of store failures.
    trace_.clear();
    // The same exception type that gives a POST a JSON sentence gives a GET an empty reply here.
    EXPECT_EQ(handler_.answer(head("GET", "/get-store-fails"), "").kind, Reply::Kind::Empty);
    EXPECT_NE(trace_.find("disk full"), std::string::npos);
}

TEST(RouteTableRules, APathCanBeTakenOnlyOnce) {
    RouteTable routes;
    routes.addPost("/skills/save", [](const RouteRequest&) { return Reply::ofJson({}); });
    EXPECT_THROW(routes.addPost("/skills/save", [](const RouteRequest&) { return Reply::ofJson({}); }),
                 std::logic_error);
    // Method and path together form the key, so a GET may share the path of a POST.
    EXPECT_NO_THROW(routes.addGet("/skills/save", [](const RouteRequest&) { return Reply::ofJson({}); }));
}

}  // namespace
}  // namespace zivo::shell
