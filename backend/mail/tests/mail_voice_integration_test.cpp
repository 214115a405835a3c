/*
 * Drives a running backend over HTTP to cover spoken mail commands from the sentence to the
 * result. /command only translates text into an app_action; posting such an action to /mail/act is
 * what reads, marks, drafts or sends. Before each test the fixture stores three messages through
 * /mail/check. A reply goes through fixed steps: a draft request returns an id, and a send request
 * must carry that id together with a confirmation.
 */
#include <gtest/gtest.h>

#include "backend/mail/providers/wall_clock.h"
#include "testing/backend/backend_process.h"

namespace zivo::testing {
namespace {

using nlohmann::json;

// A backend holding three Apple Mail messages: two important, one promotion.
class MailVoice : public ::testing::Test {
protected:
    // The backend is a separate process with its own clock, so the messages are dated back from
    // the real time and not from a fixed number.
    void SetUp() override {
        const double now = mail::nowSeconds();
        const json items = json::array({
            {{"id", "<m1@home.org>"},
             {"sender", "Ann Lee <ann@home.org>"},
             {"subject", "Payment failed"},
             {"date", now - 60},
             {"snippet", "Your card was declined."}},
            {{"id", "<m2@bank.com>"},
             {"sender", "Bank <alerts@bank.com>"},
             {"subject", "Invoice overdue"},
             {"date", now - 120}},
            {{"id", "<m3@shop.com>"}, {"sender", "deals@em.shop.com"}, {"subject", "Flash sale"}, {"date", now - 30}},
        });
        const auto checked = backend_.post("/mail/check", json{{"apple", items}});
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with
        // messages missing.
        ASSERT_EQ(checked.status, 200) << checked.body;
        ASSERT_EQ(checked.json["fetched"], 3);
    }

    HttpAnswer command(const std::string& text, const json& context = nullptr) {
        json body{{"text", text}};
        // With no context the field is left out entirely, which is not the same as sending a null.
        if (!context.is_null()) body["mail_context"] = context;
        return backend_.post("/command", body);
    }

    BackendProcess backend_;
};

TEST_F(MailVoice, CommandsAnswerWithAMailActionBeforeTheRules) {
    // The greeting and the loose wording are part of the test: the sentence still has to come out
    // as a plain "check" action.
    auto answer = command("Hey Zivo, any important emails?");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.json["reply"], "Checking your mail…");
    EXPECT_EQ(answer.json["action"], "mail");
    EXPECT_EQ(answer.json["agents"], json::array({"Notes"}));
    EXPECT_EQ(answer.json["private_reply"], false);
    EXPECT_EQ(answer.json["app_action"], json({{"kind", "mail"}, {"op", "check"}}));
    EXPECT_TRUE(answer.json.contains("notes")) << "the snapshot is answered too";

    answer = command("read my mail from Ann");
    EXPECT_EQ(answer.json["app_action"], json({{"kind", "mail"}, {"op", "read"}, {"query", "Ann"}}));
    // The sentence names no message. "It" is resolved from the key in the context, and that key is
    // copied into the action.
    answer = command("mark it as read", json{{"key", "apple:mail|<m1@home.org>"}});
    EXPECT_EQ(answer.json["app_action"],
              json({{"kind", "mail"}, {"op", "mark_read"}, {"key", "apple:mail|<m1@home.org>"}}));
    // Without the message talked about, "it" is left to the rules.
    EXPECT_NE(command("mark it as read").json["action"], "mail");
    // A key that is not a string counts as no message at all, so the command falls through without
    // an error.
    EXPECT_NE(command("mark it as read", json{{"key", 3}}).json["action"], "mail");

    // A question waiting for its answer comes first on the assistant path.
    EXPECT_EQ(backend_.post("/assistant", json{{"text", "check my mail"}}).json["action"], "mail");
    // The same sentence is an answer here, since the pending field says that a note's content was
    // asked for.
    EXPECT_NE(backend_.post("/assistant", json{{"text", "check my mail"}, {"pending", "note_content"}}).json["action"],
              "mail");

    // A context that is not an object is refused outright, unlike an object holding an unusable
    // key, which is merely ignored.
    answer = backend_.post("/command", json{{"text", "check my mail"}, {"mail_context", "key"}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Invalid mail context");

    // The mail skill switched off leaves mail commands to the rules.
    ASSERT_EQ(backend_.post("/skills/toggle", json{{"id", "mail"}, {"enabled", false}}).status, 200);
    EXPECT_NE(command("check my mail").json["action"], "mail");
}

TEST_F(MailVoice, ActAnswersFromTheStore) {
    auto answer = backend_.post("/mail/act", json{{"op", "list"}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    // Ann's message is the newer of the two, so it is named first and its key is the one returned.
    // The promotion is neither counted nor read out, and "Ann Lee" is shortened to the first name.
    EXPECT_EQ(answer.json["reply"],
              "You have 2 important emails: Ann about Payment failed; Bank about Invoice overdue.");
    EXPECT_EQ(answer.json["private"], true);
    EXPECT_EQ(answer.json["key"], "apple:mail|<m1@home.org>");

    // The query matches "Bank" regardless of case, and the numeric key is ignored. This message
    // was stored without a snippet, so the reply ends after the subject.
    answer = backend_.post("/mail/act", json{{"op", "read"}, {"query", "bank"}, {"key", 12}});
    EXPECT_EQ(answer.json["reply"], "Email from Bank: Invoice overdue.");

    answer = backend_.post("/mail/act", json{{"op", "mark_read"}, {"key", "apple:mail|<m1@home.org>"}});
    // The backend does not mark the message itself: it returns an instruction for the host, with
    // the Apple Mail id freed of its "apple:mail|" prefix.
    EXPECT_EQ(answer.json["native"], json({{"op", "mark_read"}, {"id", "<m1@home.org>"}}));
    answer = backend_.post("/mail/act", json{{"op", "open"}, {"query", "ann"}});
    // This id already has its angle brackets, so they are encoded once and not added again.
    EXPECT_EQ(answer.json["open_url"], "message://%3cm1@home.org%3e");
    // The summary itself counts from local midnight; here only its account label is checked.
    answer = backend_.post("/mail/act", json{{"op", "summary"}, {"account", "apple mail"}});
    // Searching backwards from position 0 can only match at the very start, so this checks the
    // prefix and leaves the rest of the summary open.
    EXPECT_EQ(answer.json["reply"].get<std::string>().rfind("Desktop mail: ", 0), 0u) << answer.json["reply"];
    EXPECT_EQ(answer.json["private"], true);

    // The two send rows share an unknown draft id but get different sentences: the confirmation is
    // checked before the draft is looked up. The draft row with a blank text shows that spaces
    // alone do not count as a reply.
    const std::pair<json, std::string> refusals[] = {
        {json{{"op", "forward"}}, "Unknown mail request."},
        {json{{"query", "ann"}}, "Unknown mail request."},
        {json{{"op", "draft"}, {"query", "nobody at all"}, {"text", "Hi"}}, "Which email? Say “read my mail” first."},
        {json{{"op", "draft"}, {"query", "ann"}, {"text", " "}}, "What should the reply say?"},
        {json{{"op", "send"}, {"draft", "abc"}}, "Sending needs your confirmation."},
        {json{{"op", "send"}, {"draft", "abc"}, {"confirmed", true}},
         "That draft expired. Ask me to write the reply again."},
    };
    for (const auto& [body, sentence] : refusals) {
        answer = backend_.post("/mail/act", body);
        EXPECT_EQ(answer.status, 400) << body;
        EXPECT_EQ(answer.error(), sentence) << body;
    }
}

TEST_F(MailVoice, AReplyIsNeverSentWithoutConfirmation) {
    auto answer = command("Reply to Ann saying \"See you at 5!\"");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.json["app_action"],
              json({{"kind", "mail"}, {"op", "draft"}, {"query", "Ann"}, {"text", "See you at 5!"}}));

    // The action is posted back just as it was received, so the fields that /command writes have
    // to stay the fields that /mail/act reads, with the extra "kind" tolerated.
    answer = backend_.post("/mail/act", answer.json["app_action"]);
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.json["reply"], "Reply to Ann: “See you at 5!”. Send it?");
    const std::string draft = answer.json["draft"]["id"];
    EXPECT_EQ(answer.json["draft"]["can_send"], true);

    // "Send it" only asks the app to confirm; nothing is sent by the command itself.
    answer = command("yes, send it", json{{"key", "apple:mail|<m1@home.org>"}, {"draft", draft}});
    const json send = answer.json["app_action"];
    // The draft id given in the context comes back in the action, which ties the later send to
    // this very draft.
    EXPECT_EQ(send, json({{"kind", "mail"}, {"op", "send"}, {"draft", draft}, {"confirmed", true}}));

    // Only the boolean true confirms; the text "yes" does not. The refusal leaves the draft in
    // place, as the next request still sends it.
    answer = backend_.post("/mail/act", json{{"op", "send"}, {"draft", draft}, {"confirmed", "yes"}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Sending needs your confirmation.");

    answer = backend_.post("/mail/act", send);
    ASSERT_EQ(answer.status, 200) << answer.body;
    // The whole body is compared. The send is handed to the host as a native instruction that
    // carries the text kept with the draft, since the request itself names only the draft id.
    EXPECT_EQ(answer.json,
              json({{"reply", "Sending your reply."},
                    {"native", {{"op", "send_reply"}, {"id", "<m1@home.org>"}, {"body", "See you at 5!"}}}}));

    // Sending uses the draft up, so repeating the identical request is refused and cannot send the
    // reply twice.
    answer = backend_.post("/mail/act", send);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "That draft expired. Ask me to write the reply again.");
}

}  // namespace
}  // namespace zivo::testing
