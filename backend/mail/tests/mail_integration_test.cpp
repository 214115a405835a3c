/*
 * Drives the mail routes of the running backend program over HTTP and checks statuses, JSON and
 * the exact sentences. Each test starts its own process, so none depends on another. Within a test
 * the requests build on each other: mail is delivered by a check, then judged, renamed and finally
 * removed with its account.
 */
#include <gtest/gtest.h>

#include "backend/mail/providers/wall_clock.h"
#include "testing/backend/backend_process.h"

namespace zivo::testing {
namespace {

using nlohmann::json;

// Nothing has been stored yet, so the settings and the AI figures are the defaults. Lists are
// empty arrays and the absent Google client is null, which the app has to tell apart.
TEST(MailApi, EmptyRoomAndItsFixedTexts) {
    BackendProcess backend;
    const auto room = backend.get("/mail/state");
    ASSERT_EQ(room.status, 200);
    EXPECT_EQ(room.json["accounts"], json::array());
    EXPECT_EQ(room.json["important"], json::array());
    EXPECT_EQ(room.json["settings"]["poll_minutes"], 3);
    EXPECT_EQ(room.json["ai"], json({{"today", 0}, {"cap", 150}, {"ready", false}}));
    EXPECT_EQ(room.json["privacy"], "Zivo sends the sender, subject and first lines of new mail to OpenAI to sort it.");
    EXPECT_EQ(room.json["google"]["readonly"], "Zivo can only read your mail. It can’t send or delete.");
    EXPECT_EQ(room.json["google"]["client"], nullptr);
    EXPECT_EQ(room.json["oauth"], json::object());
}

TEST(MailApi, SettingsAreStoredAndRefusedWithTheirSentences) {
    BackendProcess backend;
    auto answer = backend.post("/mail/settings", json{{"ai_daily_cap", 20}, {"briefing", true}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.json["settings"]["ai_daily_cap"], 20);
    EXPECT_EQ(answer.json["settings"]["briefing"], true);
    // The assistant status reports the mail cap from the mail settings.
    EXPECT_EQ(backend.get("/assistant/status").json["usage"]["mail_ai"], json({{"today", 0}, {"cap", 20}}));

    // "3" is refused although the number 3 would be in range, because it is text. The valid
    // briefing value is sent along to show that a refused change is not stored in part; the last
    // line of this test reads it back as still true.
    answer = backend.post("/mail/settings", json{{"briefing", false}, {"poll_minutes", "3"}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Check mail every 2 to 5 minutes.");
    // The secret goes to the secret store (in memory here) and is never answered.
    answer = backend.post("/mail/settings", json{{"google_client_secret", "s3cret"}});
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json["settings"]["google_client_secret_set"], true);
    // The raw body is searched, so the secret may not appear under any key.
    EXPECT_EQ(answer.body.find("s3cret"), std::string::npos);
    EXPECT_EQ(backend.get("/mail/state").json["settings"]["briefing"], true);
}

TEST(MailApi, AppleMailIsSortedAnnouncedOnceAndTaught) {
    BackendProcess backend;
    const double now = mail::nowSeconds();
    // An empty list is enough to create the Apple Mail account, even with no messages to store.
    auto answer = backend.post("/mail/check", json{{"apple", json::array()}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.json["state"]["accounts"][0]["id"], "apple:mail");

    // Two messages from a minute ago: the failed payment should be sorted as important, the flash
    // sale should not.
    const json items = json::array({
        {{"id", "m1"}, {"sender", "Bank <alerts@bank.com>"}, {"subject", "Payment failed"}, {"date", now - 60}},
        {{"id", "m2"}, {"sender", "deals@em.shop.com"}, {"subject", "Flash sale"}, {"date", now - 60}},
    });
    answer = backend.post("/mail/check", json{{"apple", items}});
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json["fetched"], 2);
    ASSERT_EQ(answer.json["new_important"].size(), 1u);
    // A message key is the account id, a bar and the item's own id.
    EXPECT_EQ(answer.json["new_important"][0]["key"], "apple:mail|m1");
    EXPECT_EQ(answer.json["problems"], json::array());
    EXPECT_EQ(answer.json["state"]["apple_known"], json({"m1", "m2"}));

    // With null there is no new list. The important message is still stored but must not be
    // announced a second time.
    answer = backend.post("/mail/check", json{{"apple", nullptr}});
    EXPECT_EQ(answer.json["new_important"], json::array());

    answer = backend.post("/mail/feedback", json{{"key", "apple:mail|m2"}, {"verdict", "important"}});
    ASSERT_EQ(answer.status, 200);
    // The verdict lifts m2 to important, beside m1.
    EXPECT_EQ(answer.json["important"].size(), 2u);
    answer = backend.post("/mail/feedback", json{{"key", "apple:mail|m9"}, {"verdict", "important"}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "That email is no longer here.");

    answer = backend.post("/mail/account", json{{"account", "apple:mail"}, {"nickname", "Home"}});
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json["accounts"][0]["nickname"], "Home");
    answer = backend.post("/mail/account", json{{"account", "apple:mail"}, {"nickname", "a@b"}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Use a short nickname, like Work or Personal.");

    answer = backend.post("/mail/disconnect", json{{"account", "apple:mail"}});
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json["revoked"], false);
    EXPECT_EQ(answer.json["accounts"], json::array());
    // Disconnecting takes the account's mail with it, including the two important messages.
    EXPECT_EQ(answer.json["important"], json::array());

    // Only a list or null is accepted here; plain text is refused as a bad request.
    answer = backend.post("/mail/check", json{{"apple", "m1"}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Invalid desktop mail messages");
}

}  // namespace
}  // namespace zivo::testing
