/*
 * Runs the HTTP probe against a scripted local backend and checks how each kind of reply is turned
 * into an answer. A get yields an optional JSON value, while a post yields a status together with
 * its body. Replies are queued by path before the probe's task is run to its end under a time
 * limit.
 */
#include "app/supervision/backend_probe.h"

#include "testing/assistant/scripted_backend.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

namespace zivo::supervision {
namespace {

using testing::ScriptedReply;

TEST(HttpBackendProbe, OnlyAJsonObjectOf200IsAnAnswer) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::optional<Json> expected;
    };
    // A 404 is kept apart from silence: it comes back as an object holding just _status, so a
    // caller can tell a backend without the path from a port with no backend. A 500, a list and
    // bytes that are not UTF-8 all become nullopt.
    const Case cases[] = {
        {"object", ScriptedReply::json(200, {{"full", "1.2.0+dev"}}), Json{{"full", "1.2.0+dev"}}},
        {"not found", ScriptedReply::json(404, {{"error", "Not found"}}), Json{{"_status", 404}}},
        {"refused", ScriptedReply::json(500, {{"error", "x"}}), std::nullopt},
        {"a list", ScriptedReply::json(200, Json::array({1})), std::nullopt},
        {"not UTF-8", ScriptedReply::bytes({QByteArray("{\"a\": \"\xff\"}")}, "application/json"), std::nullopt},
    };
    for (const Case& c : cases) {
        testing::ScriptedBackend backend;
        backend.script(QStringLiteral("/version"), c.reply);
        HttpBackendProbe probe{QUrl(backend.base())};
        const auto answer = testing::runTask(probe.get(QStringLiteral("/version"), std::chrono::milliseconds(1500)));
        EXPECT_EQ(answer, c.expected) << c.name;
    }
}

TEST(HttpBackendProbe, APostAnswersItsStatusAndObjectRefusedOrNot) {
    testing::ScriptedBackend backend;
    // Two replies queued on one path are handed out in order, so the first post meets the 409 and
    // the second the 200.
    backend.script(QStringLiteral("/data/move-aside"), ScriptedReply::json(409, {{"error", "Not now."}}));
    backend.script(QStringLiteral("/data/move-aside"), ScriptedReply::json(200, {{"moved_to", "/d/old"}}));
    HttpBackendProbe probe{QUrl(backend.base())};
    const auto limit = std::chrono::milliseconds(1500);
    const ProbeAnswer refused = testing::runTask(probe.post(QStringLiteral("/data/move-aside"), limit));
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(refused.body, (Json{{"error", "Not now."}}));
    const ProbeAnswer moved = testing::runTask(probe.post(QStringLiteral("/data/move-aside"), limit));
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(moved.body, (Json{{"moved_to", "/d/old"}}));
    // The count must hold before front() is used, and it also shows that the refused post was not
    // sent again.
    ASSERT_EQ(backend.requests().size(), 2u);
    EXPECT_EQ(backend.requests().front().method, QStringLiteral("POST"));
}

TEST(HttpBackendProbe, AClosedPortOrASilentOneIsNoAnswer) {
    testing::ScriptedBackend backend;
    ScriptedReply silent;
    // With no reply ever coming, the probe's own limit ends the wait, which is why it is just 200
    // ms here.
    silent.never = true;
    backend.script(QStringLiteral("/version"), silent);
    HttpBackendProbe silentProbe{QUrl(backend.base())};
    EXPECT_FALSE(testing::runTask(silentProbe.get(QStringLiteral("/version"), std::chrono::milliseconds(200))));
    HttpBackendProbe closed{QUrl(QStringLiteral("http://127.0.0.1:1"))};
    EXPECT_FALSE(testing::runTask(closed.get(QStringLiteral("/version"), std::chrono::milliseconds(1500))));
}

}  // namespace
}  // namespace zivo::supervision
