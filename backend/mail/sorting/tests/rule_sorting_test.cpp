/*
 * Runs rules() over a table of messages, each with the label, reason, certainty and score it must
 * produce. The small builders below start from a plain message and add the one aspect a row is
 * about, so the expected score can be summed by hand from the points in rules(). All rows share
 * the same stored verdicts and one known person. A change to any points, word list or threshold is
 * likely to show up here.
 */
#include "backend/mail/sorting/rule_sorting.h"

#include <gtest/gtest.h>

namespace zivo::mail {
namespace {

// The default subject "Hello" and the empty snippet match no word list, so a row that sets only
// the address scores on the address alone.
MessageRecord from(std::string address, std::string subject = "Hello", std::string snippet = "") {
    MessageRecord message;
    message.id = "1";
    message.fromEmail = std::move(address);
    message.subject = std::move(subject);
    message.snippet = std::move(snippet);
    return message;
}

// Takes the message by value and returns it, as the next two do, so that builders can be nested
// inside a table row.
MessageRecord withCategories(MessageRecord message, std::vector<std::string> categories) {
    message.categories = std::move(categories);
    return message;
}

// Header names must be given in lower case, because rules() looks them up exactly; the values may
// use any case.
MessageRecord withHeaders(MessageRecord message, std::map<std::string, std::string> headers) {
    message.headers = std::move(headers);
    return message;
}

// Sets both sides of the direct-mail check: it needs the user's own address among at most three
// recipients.
MessageRecord toMe(MessageRecord message, std::vector<std::string> to) {
    message.me = "me@home.org";
    message.to = std::move(to);
    return message;
}

// One row of the table: the message to sort and the four fields of the expected result.
struct RuleCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the table.
    const char* name;
    MessageRecord message;
    std::string label;
    std::string reason;
    bool sure;
    int score;
};

class RuleSorting : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleSorting, LabelsScoresAndExplains) {
    SenderKnowledge senders;
    // The known person has no verdict, otherwise the verdict would decide and the 4 points would
    // never be counted.
    senders.known = {"friend@home.org"};
    senders.verdicts = {{"boss@work.com", kVerdictImportant},
                        {"spam@shop.com", kVerdictNotImportant},
                        {"@pushy.example", kVerdictNotImportant}};
    const RuleCase& c = GetParam();
    const RuleResult result = rules(c.message, senders);
    // EXPECT rather than ASSERT, so a failing row reports all its wrong fields at once.
    EXPECT_EQ(result.label, c.label);
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(result.sure, c.sure);
    EXPECT_EQ(result.score, c.score);
}

// Scores are sums of single clues. In bulk_headers the four headers give -2 - 2 - 1 - 1 = -6, and
// the unsubscribe link explains it as the first of the two -2 entries. In
// newsletter_prefix_with_digits the mailbox "deals" gives -1 and the domain "em2." gives -2, which
// reaches -3 and is therefore sure. Rows come in pairs where a limit matters: two recipients
// against four, a whole word against part of one, a reply subject with and without thread headers.
INSTANTIATE_TEST_SUITE_P(
    Table, RuleSorting,
    ::testing::Values(
        RuleCase{"nothing", from("ann@home.org"), "normal", "Nothing special about it", false, 0},
        // A verdict decides before any point, however the message looks.
        RuleCase{"verdict_important", from("Boss@Work.com", "Big sale 50% off"), "important",
                 "You marked this sender as important", true, 9},
        RuleCase{"verdict_not_important", from("spam@shop.com", "Urgent: payment failed"), "promo",
                 "You said this sender is not important", true, -9},
        RuleCase{"verdict_by_domain", from("anyone@pushy.example"), "promo", "You said this sender is not important",
                 true, -9},
        RuleCase{"known_person", from("friend@home.org"), "important", "From someone you know", true, 4},
        RuleCase{"gmail_promotions", withCategories(from("a@b.org"), {"CATEGORY_PROMOTIONS"}), "promo",
                 "Gmail put it in Promotions", true, -4},
        RuleCase{"gmail_social_and_starred", withCategories(from("a@b.org"), {"CATEGORY_SOCIAL", "STARRED"}), "promo",
                 "Gmail put it in Social", false, -2},
        RuleCase{"gmail_updates_and_important", withCategories(from("a@b.org"), {"CATEGORY_UPDATES", "IMPORTANT"}),
                 "normal", "Gmail put it in Updates", false, 0},
        RuleCase{"gmail_forums", withCategories(from("a@b.org"), {"CATEGORY_FORUMS"}), "promo",
                 "Gmail put it in Forums", true, -3},
        RuleCase{"outlook_other", withCategories(from("a@b.org"), {"other"}), "promo", "Outlook put it in Other", false,
                 -2},
        RuleCase{"outlook_focused", withCategories(from("a@b.org"), {"focused"}), "normal", "Outlook put it in Focused",
                 false, 1},
        RuleCase{"bulk_headers",
                 withHeaders(from("a@b.org"), {{"list-unsubscribe", "<mailto:x@b.org>"},
                                               {"precedence", "Bulk"},
                                               {"list-id", "<l.b.org>"},
                                               {"auto-submitted", "auto-generated"}}),
                 "promo", "It has an unsubscribe link", true, -6},
        RuleCase{"precedence_reason_and_auto_submitted_no",
                 withHeaders(from("a@b.org"), {{"precedence", "junk"}, {"auto-submitted", "No"}}), "promo",
                 "It is junk mail", false, -2},
        RuleCase{"no_reply_sender", from("No-Reply+abc@bank.com"), "normal", "It comes from a no-reply address", false,
                 -1},
        RuleCase{"no_reply_with_separator", from("support.team@bank.com"), "normal", "It comes from a no-reply address",
                 false, -1},
        RuleCase{"no_reply_word_must_be_whole", from("infoline@bank.com"), "normal", "Nothing special about it", false,
                 0},
        RuleCase{"newsletter_domain", from("x@mailchimp.com"), "promo", "It comes from a newsletter sender", false, -2},
        RuleCase{"newsletter_subdomain", from("x@us5.mailchimp.com"), "promo", "It comes from a newsletter sender",
                 false, -2},
        RuleCase{"newsletter_prefix_with_digits", from("deals@em2.shop.com"), "promo",
                 "It comes from a newsletter sender", true, -3},
        RuleCase{"lookalike_domain_is_not_a_subdomain", from("x@notmailchimp.com"), "normal",
                 "Nothing special about it", false, 0},
        RuleCase{"urgent_subject_then_snippet", from("a@b.org", "Your Security Code", "Payment failed on your card"),
                 "important", "It looks urgent: security code, payment failed", true, 5},
        RuleCase{"urgent_past_300_characters_is_not_read", from("a@b.org", "Hi", std::string(300, 'x') + " urgent"),
                 "normal", "Nothing special about it", false, 0},
        RuleCase{"undelivered", from("a@b.org", "Your parcel could not be delivered"), "important",
                 "It looks urgent: could not be deliver", true, 5},
        RuleCase{"important_word_in_subject", from("a@b.org", "Invoice for March"), "important", "It mentions invoice",
                 false, 2},
        RuleCase{"important_word_in_snippet", from("a@b.org", "Hi", "see you at the Meeting"), "normal",
                 "It mentions meeting", false, 1},
        RuleCase{"important_word_must_be_whole", from("a@b.org", "Billboard news"), "normal",
                 "Nothing special about it", false, 0},
        RuleCase{"advert_percent_off", from("a@b.org", "Everything 30 % off"), "promo", "It reads like an advert",
                 false, -2},
        RuleCase{"advert_any_apostrophe", from("a@b.org", "Don’t miss this"), "promo", "It reads like an advert", false,
                 -2},
        RuleCase{"sent_directly", toMe(from("a@b.org"), {"me@home.org", "x@y.org"}), "normal",
                 "It was sent to you directly", false, 1},
        RuleCase{"too_many_recipients", toMe(from("a@b.org"), {"me@home.org", "b@y.org", "c@y.org", "d@y.org"}),
                 "normal", "Nothing special about it", false, 0},
        RuleCase{"reply_in_conversation", withHeaders(from("a@b.org", " AW : plans"), {{"in-reply-to", "<1@b.org>"}}),
                 "important", "It is a reply in your conversation", false, 2},
        RuleCase{"reply_subject_without_thread_headers", from("a@b.org", "Re: plans"), "normal",
                 "Nothing special about it", false, 0},
        // Equal points: the earlier row of the table explains the label.
        RuleCase{"first_of_equals", toMe(from("news@b.org"), {"me@home.org"}), "normal",
                 "It comes from a no-reply address", false, 0}),
    [](const ::testing::TestParamInfo<RuleCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zivo::mail
