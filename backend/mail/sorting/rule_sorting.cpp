/*
 * Labels one message as important, normal or promo without asking a model. A stored verdict on the
 * sender ends the work at once. Otherwise the add...Points helpers append signed points with
 * reasons to one shared list, whose sum gives the label and whose largest entry gives the reason.
 * The helpers read the message and never each other's points, but the order in which they run
 * matters, because the earliest of equally large entries supplies the reason.
 */
#include "backend/mail/sorting/rule_sorting.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "backend/mail/sorting/sender_kinds.h"
#include "backend/text/case_mapping.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::mail {
namespace {

// One clue about a message: positive points speak for important, negative ones for promo. The
// reason is shown to the user if this clue turns out to be the strongest.
struct Points {
    int points;
    std::string reason;
};

// "could not be deliver" is kept open at its end so that it finds
// "could not be delivered", the only form in which it appears in real mail.
const text::Regex& urgentWords() {
    static const text::Regex pattern(
        "\\b(?:security code|verification code|one-time code|one time code|one-time password|one time password|otp|"
        "password reset|reset your password|new sign-in|new sign in|sign-in attempt|sign in attempt|suspicious|"
        "account locked|account suspended|payment failed|payment declined|payment due|payment overdue|overdue|"
        "final notice|urgent|asap|delivery problem|delivery failed|delivery issue|delivery exception|"
        "failed delivery|could not deliver)\\b|\\bcould not be deliver",
        text::Regex::IgnoreCase);
    return pattern;
}

const text::Regex& importantWords() {
    // Word boundaries on both sides keep "bill" from matching inside "Billboard".
    static const text::Regex pattern(
        "\\b(?:invoice|payment|paid|receipt|bill|meeting|interview|important|action required|refund|contract|"
        "deadline|appointment|reservation|booking|flight|tax|bank|offer letter|court|doctor|hospital|school|rent|"
        "salary|visa|tomorrow|today)\\b",
        text::Regex::IgnoreCase);
    return pattern;
}

const text::Regex& advertWords() {
    // The dot in "don.t" accepts a straight or a curly apostrophe. The percent form needs just the
    // last digit, so "30 % off" matches from its "0".
    static const text::Regex pattern(
        "\\b(?:sale|discount|deal|deals|offer|offers|coupon|promo|promotion|free shipping|limited time|newsletter|"
        "webinar|black friday|cyber monday|new arrivals|shop now|last chance|exclusive|save big|don.t miss|"
        "flash sale)\\b|\\d ?% off\\b",
        text::Regex::IgnoreCase);
    return pattern;
}

bool hasCategory(const MessageRecord& message, const std::string& category) {
    return std::find(message.categories.begin(), message.categories.end(), category) != message.categories.end();
}

// An absent header and a blank one both come back as "", so callers need one test. Names are
// looked up exactly, so they must be in lower case in the map; values are lowered here.
std::string header(const MessageRecord& message, const std::string& name) {
    const auto found = message.headers.find(name);
    return found == message.headers.end() ? "" : text::lower(text::strip(found->second));
}

// Appends to a list shared between calls, so a word found in the subject is not listed again when
// the snippet repeats it.
void addUrgentWords(const std::string& where, std::vector<std::string>& found) {
    for (const auto& match : urgentWords().findAll(where)) {
        std::string word = text::lower(match.str());
        if (std::find(found.begin(), found.end(), word) == found.end()) found.push_back(std::move(word));
    }
}

void addCategoryPoints(const MessageRecord& message, std::vector<Points>& points) {
    struct CategoryRule {
        const char* category;
        int points;
        const char* reason;
    };
    // Names are compared with exact case. Several rows may apply to one message and add up: Social
    // with a star gives -4 + 2 = -2.
    static const CategoryRule kCategories[] = {
        {"CATEGORY_PROMOTIONS", -4, "Gmail put it in Promotions"},
        {"CATEGORY_SOCIAL", -4, "Gmail put it in Social"},
        {"CATEGORY_FORUMS", -3, "Gmail put it in Forums"},
        {"CATEGORY_UPDATES", -1, "Gmail put it in Updates"},
        {"other", -2, "Outlook put it in Other"},
        {"focused", 1, "Outlook put it in Focused"},
        {"IMPORTANT", 1, "Gmail marked it important"},
        {"STARRED", 2, "You starred it"},
    };
    for (const auto& rule : kCategories) {
        if (hasCategory(message, rule.category)) points.push_back({rule.points, rule.reason});
    }
}

void addHeaderPoints(const MessageRecord& message, std::vector<Points>& points) {
    if (!header(message, "list-unsubscribe").empty()) points.push_back({-2, "It has an unsubscribe link"});
    // The value is already in lower case, so "Bulk" is recognised and reads "It is bulk mail" in
    // the reason.
    const std::string precedence = header(message, "precedence");
    if (precedence == "bulk" || precedence == "list" || precedence == "junk") {
        points.push_back({-2, "It is " + precedence + " mail"});
    }
    if (!header(message, "list-id").empty()) points.push_back({-1, "It was sent to a mailing list"});
    const std::string autoSubmitted = header(message, "auto-submitted");
    // "no" is the standard value for mail written by a person, so it counts like a missing header.
    if (!autoSubmitted.empty() && autoSubmitted != "no") points.push_back({-1, "It was sent automatically"});
}

// Urgent words earn 5 once, however many there are, and shut out the weaker important words. The
// advert check stands apart: "Urgent sale" gets 5 - 2 = 3.
void addWordPoints(const MessageRecord& message, std::vector<Points>& points) {
    const std::string start = text::cut(message.snippet, 300);
    std::vector<std::string> urgent;
    // The subject goes first so that its words lead the reason.
    addUrgentWords(message.subject, urgent);
    addUrgentWords(start, urgent);
    if (!urgent.empty()) {
        points.push_back({5, "It looks urgent: " + text::join(urgent, ", ")});
    } else if (const auto inSubject = importantWords().search(message.subject)) {
        points.push_back({2, "It mentions " + text::lower(inSubject->str())});
    } else if (const auto inStart = importantWords().search(start)) {
        points.push_back({1, "It mentions " + text::lower(inStart->str())});
    }
    if (advertWords().contains(message.subject)) points.push_back({-2, "It reads like an advert"});
}

void addConversationPoints(const MessageRecord& message, std::vector<Points>& points) {
    const std::string me = text::lower(message.me);
    // Only the user's own address is lowered here, so the recipients must already be in lower case
    // to match. With more than three recipients the mail no longer counts as direct.
    if (!me.empty() && message.to.size() <= 3 &&
        std::find(message.to.begin(), message.to.end(), me) != message.to.end()) {
        points.push_back({1, "It was sent to you directly"});
    }
    static const text::Regex replySubject("^\\s*(?:re|aw|sv)\\s*:", text::Regex::IgnoreCase);
    // A subject starting with "Re:" proves little by itself, so a thread header must back it up.
    if (replySubject.contains(message.subject) &&
        (!header(message, "in-reply-to").empty() || !header(message, "references").empty())) {
        points.push_back({2, "It is a reply in your conversation"});
    }
}

// The exact address is tried before "@domain", so a verdict on one person overrides the one on
// their whole domain. Lookups use the lower-case address, so keys must be stored that way.
std::optional<std::string> storedVerdict(const MessageRecord& message, const SenderKnowledge& senders) {
    const std::string address = text::lower(message.fromEmail);
    if (address.empty()) return std::nullopt;
    if (const auto found = senders.verdicts.find(address); found != senders.verdicts.end()) return found->second;
    const std::string domain = domainOf(address);
    if (domain.empty()) return std::nullopt;
    if (const auto found = senders.verdicts.find("@" + domain); found != senders.verdicts.end()) return found->second;
    return std::nullopt;
}

}  // namespace

RuleResult rules(const MessageRecord& message, const SenderKnowledge& senders) {
    // A verdict that is neither of the two known values falls through to the points.
    if (const auto verdict = storedVerdict(message, senders)) {
        if (*verdict == kVerdictImportant) return {kImportant, kReasonMarkedImportant, true, 9};
        if (*verdict == kVerdictNotImportant) return {kPromo, kReasonSaidNotImportant, true, -9};
    }

    const std::string address = text::lower(message.fromEmail);
    std::vector<Points> points;
    if (!address.empty() && senders.known.contains(address)) points.push_back({4, "From someone you know"});
    addCategoryPoints(message, points);
    addHeaderPoints(message, points);
    if (isNoReplySender(address)) points.push_back({-1, "It comes from a no-reply address"});
    if (isNewsletterSender(address)) points.push_back({-2, "It comes from a newsletter sender"});
    addWordPoints(message, points);
    addConversationPoints(message, points);

    RuleResult result;
    result.reason = "Nothing special about it";
    int strongest = 0;
    for (const auto& item : points) {
        result.score += item.points;
        // Size counts here, not sign, and the strict comparison keeps the first of equals: -1 for
        // a no-reply address stays the reason when +1 for direct mail follows.
        if (std::abs(item.points) > strongest) {
            strongest = std::abs(item.points);
            result.reason = item.reason;
        }
    }
    // The label changes at 2 points either way but is sure only from 3, so a score of exactly 2 or
    // -2 gives a label that is still open to change.
    result.label = result.score >= 2 ? kImportant : result.score <= -2 ? kPromo : kNormal;
    result.sure = result.score >= 3 || result.score <= -3;
    return result;
}

}  // namespace zivo::mail
