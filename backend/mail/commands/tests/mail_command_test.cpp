/*
 * Pins down which English sentences count as mail commands and the exact JSON each one yields.
 * Most tests hand a table of sentences to expectCases, which runs each through parseCommand
 * together with a context: the key of the message being talked about, the id of a waiting draft,
 * or neither. The same sentence can be a command in one context and nothing in another, so the
 * tables pair such rows. The last two tests call splitAccount and mailContextOf directly.
 */
#include "backend/mail/commands/mail_command.h"

#include <gtest/gtest.h>

namespace zivo::mail {
namespace {

using nlohmann::json;

const MailContext kNoContext{};
// Members are filled by position, the message key first and the draft id second, so MailContext
// must keep that order for these constants to mean the same.
const MailContext kWithKey{"apple:mail|42", std::nullopt};
const MailContext kWithDraft{std::nullopt, "d-123"};

// Takes the action by value and adds the kind, so the tables spell out only what differs. The
// comparison covers the whole object: a member too many in the parser's action fails a row just as
// a missing one does.
json mail(const char* reply, json action) {
    action["kind"] = "mail";
    return json{{"reply", reply}, {"app_action", action}};
}

struct Case {
    std::string text;
    MailContext context;
    json expected;  // null: no mail command
};

void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const auto found = parseCommand(c.text, c.context);
        // No command becomes a JSON null, which is what nullptr in a table turns into. EXPECT
        // rather than ASSERT lets the remaining rows run, and the sentence is printed to tell
        // which one failed.
        EXPECT_EQ(found.value_or(json()), c.expected) << c.text;
    }
}

// Capitals, closing punctuation, a curly apostrophe and the spelling "e-mails" make no difference.
// The sentence must fit to its end, though: "check my mail" is a command, but the same words
// followed by "please tomorrow" are not.
TEST(MailCommand, CheckForms) {
    const json check = mail("Checking your mail…", {{"op", "check"}});
    expectCases({
        {"check my mail", kNoContext, check},
        {"Refresh the inbox now.", kNoContext, check},
        {"check emails", kNoContext, check},
        {"Any important emails?", kNoContext, check},
        {"do I have any new important e-mails today", kNoContext, check},
        {"are there new mails", kNoContext, check},
        {"new mail", kNoContext, check},
        {"any mail", kNoContext, check},
        {"What’s in my inbox?", kNoContext, check},
        {"what is in my inbox", kNoContext, check},
        {"did i get any new email", kNoContext, check},
        {"have I got mail!", kNoContext, check},
        {"check my mail please tomorrow", kNoContext, nullptr},
        {"is there any mail from Ann", kNoContext, nullptr},
        {"check the weather", kNoContext, nullptr},
    });
}

// What follows "from" becomes the query without the closing full stop, so "from the bank." gives
// "the bank". The word "message" is weaker than "mail": "read my message" is refused, while "read
// the latest message from the bank." is taken.
TEST(MailCommand, ReadForms) {
    const json read = mail("Reading your mail…", {{"op", "read"}});
    expectCases({
        {"read my mail", kNoContext, read},
        {"Read me out my latest important emails", kNoContext, read},
        {"tell me my new mail", kNoContext, read},
        {"read the last inbox", kNoContext, read},
        {"read my emails from Ann Lee", kNoContext, mail("Reading your mail…", {{"op", "read"}, {"query", "Ann Lee"}})},
        {"read the latest message from the bank.", kNoContext,
         mail("Reading your mail…", {{"op", "read"}, {"query", "the bank"}})},
        {"read my message", kNoContext, nullptr},
        {"read me a story", kNoContext, nullptr},
    });
}

// Words about today leave no trace in the action, and the reply speaks of today's mail whether or
// not the sentence did.
TEST(MailCommand, SummaryForms) {
    const json summary = mail("Summing up today’s mail…", {{"op", "summary"}});
    expectCases({
        {"summarise my mail", kNoContext, summary},
        {"Summarize today's emails for today", kNoContext, summary},
        {"sum up the inbox", kNoContext, summary},
        {"give me a summary of my todays mail", kNoContext, summary},
        {"brief me on my email", kNoContext, summary},
        {"my inbox briefing", kNoContext, summary},
        {"email summary", kNoContext, summary},
        {"What came in today?", kNoContext, summary},
        {"summarise my notes", kNoContext, nullptr},
    });
}

// The key in the action comes from the context, so without one these sentences yield nothing. A
// reminder's text is whatever follows the mention of the message, "tomorrow at 9" for instance,
// and it is present as an empty string when nothing follows.
TEST(MailCommand, CommandsAboutTheMessageNeedItsKey) {
    const json key = "apple:mail|42";
    expectCases({
        {"mark it as read", kWithKey, mail("Marking it as read…", {{"op", "mark_read"}, {"key", key}})},
        {"Mark that e-mail read.", kWithKey, mail("Marking it as read…", {{"op", "mark_read"}, {"key", key}})},
        {"mark it as read", kNoContext, nullptr},
        {"open the email", kWithKey, mail("Opening it…", {{"op", "open"}, {"key", key}})},
        {"open this", kWithKey, mail("Opening it…", {{"op", "open"}, {"key", key}})},
        {"open it", kNoContext, nullptr},
        {"remind me about this email tomorrow at 9", kWithKey,
         mail("Adding that reminder…", {{"op", "remind"}, {"key", key}, {"text", "tomorrow at 9"}})},
        {"remind me of the message", kWithKey,
         mail("Adding that reminder…", {{"op", "remind"}, {"key", key}, {"text", ""}})},
        {"remind me about this email tomorrow", kNoContext, nullptr},
    });
}

// Surrounding quotes are dropped, but the text inside keeps its capitals, line breaks and final
// punctuation, unlike the query of a read command. A named person goes into the query, whereas
// "it" or "them" takes the key from the context. "her" without a key still makes a draft, with
// neither query nor key.
TEST(MailCommand, DraftKeepsTheTextAsTyped) {
    expectCases({
        {"Reply to Ann Lee saying “See you at 5!”", kNoContext,
         mail("Writing the reply…", {{"op", "draft"}, {"query", "Ann Lee"}, {"text", "See you at 5!"}})},
        {"answer Bob, with \"Thanks.\nBest, Me\"", kNoContext,
         mail("Writing the reply…", {{"op", "draft"}, {"query", "Bob"}, {"text", "Thanks.\nBest, Me"}})},
        {"respond to her and say OK", kNoContext, mail("Writing the reply…", {{"op", "draft"}, {"text", "OK"}})},
        {"reply to it that says Sounds good.", kWithKey,
         mail("Writing the reply…", {{"op", "draft"}, {"key", "apple:mail|42"}, {"text", "Sounds good."}})},
        {"reply to them say yes", kWithKey,
         mail("Writing the reply…", {{"op", "draft"}, {"key", "apple:mail|42"}, {"text", "yes"}})},
        // Without a message talked about, "it" names nothing.
        {"reply to it saying yes", kNoContext, nullptr},
        {"reply to Ann", kNoContext, nullptr},
    });
}

// The draft id comes from the context and the action is already marked confirmed, so the wording
// has to be strict. "send it to Bob" is refused even while a draft waits, because it says more
// than a plain yes to that draft.
TEST(MailCommand, SendNeedsTheWaitingDraft) {
    const json send = mail("Sending your reply…", {{"op", "send"}, {"draft", "d-123"}, {"confirmed", true}});
    expectCases({
        {"send", kWithDraft, send},
        {"Yes, send it!", kWithDraft, send},
        {"yes yes send it", kWithDraft, send},
        {"send it now", kWithDraft, send},
        {"send the reply", kWithDraft, send},
        {"send it", kNoContext, nullptr},
        {"send it to Bob", kWithDraft, nullptr},
    });
}

// The account phrase keeps its spelling, so "Work" appears with its capital in both reply and
// action. Check and read name the account in the reply; summary carries it only in the action.
TEST(MailCommand, AccountPhrasesGoWithCheckReadAndSummary) {
    expectCases({
        {"check my work mail", kNoContext, mail("Checking your work mail…", {{"op", "check"}, {"account", "work"}})},
        {"read my new Work emails from Ann", kNoContext,
         mail("Reading your Work mail…", {{"op", "read"}, {"query", "Ann"}, {"account", "Work"}})},
        {"check my mail from my gmail account ann@x.org", kNoContext,
         mail("Checking your ann@x.org mail…", {{"op", "check"}, {"account", "ann@x.org"}})},
        {"any new mail in the school stuff inbox", kNoContext,
         mail("Checking your school stuff mail…", {{"op", "check"}, {"account", "school stuff"}})},
        {"summarise my mail for my work account", kNoContext,
         mail("Summing up today’s mail…", {{"op", "summary"}, {"account", "work"}})},
        {"check my gmail", kNoContext, mail("Checking your gmail mail…", {{"op", "check"}, {"account", "gmail"}})},
        {"read my personal gmail", kNoContext,
         mail("Reading your personal mail…", {{"op", "read"}, {"account", "personal"}})},
        // Words that say which mail are no account.
        {"read my new important mail", kNoContext, mail("Reading your mail…", {{"op", "read"}})},
        {"read my latest email", kNoContext, mail("Reading your mail…", {{"op", "read"}})},
        {"read mail from my unread inbox", kNoContext,
         mail("Reading your mail…", {{"op", "read"}, {"query", "my unread inbox"}})},
        // With an account that goes with no check, read or summary, the whole text counts.
        {"open my work mail", kWithKey, nullptr},
    });
}

// The command that remains must still read like an ordinary sentence for the check, read and
// summary forms. So "gmail" turns into "mail" in it, and is itself the phrase only when no other
// word names the account, as "school" does in "my school gmail".
TEST(MailCommand, SplitAccountKeepsTheCommandsWords) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"check my new work e-mails now", "work", "check my new e-mails now"},
        {"is there mail on the Uni account", "Uni", "is there mail"},
        {"read mail of my outlook account jo", "jo", "read mail"},
        {"read my school gmail", "school", "read my mail"},
        {"what is in my gmail", "gmail", "what is in my mail"},
    };
    for (const auto& [said, phrase, command] : cases) {
        const auto split = splitAccount(said);
        // ASSERT leaves the test here, since the lines below dereference the result.
        ASSERT_TRUE(split) << said;
        EXPECT_EQ(split->phrase, phrase) << said;
        EXPECT_EQ(split->command, command) << said;
    }
    // A plain "my inbox" and a describing word such as "important" name no account, so nothing is
    // split off.
    EXPECT_FALSE(splitAccount("check the mail in my inbox"));
    EXPECT_FALSE(splitAccount("read my important mail"));
}

TEST(MailCommand, ContextMembersCountOnlyAsText) {
    // The number 7 is dropped rather than turned into text, and it does not spoil the draft beside
    // it. A JSON null gives a context without a key instead of an error.
    const MailContext context = mailContextOf(json{{"key", 7}, {"draft", "d1"}});
    EXPECT_FALSE(context.key);
    EXPECT_EQ(context.draft, "d1");
    EXPECT_FALSE(mailContextOf(json()).key);
}

}  // namespace
}  // namespace zivo::mail
