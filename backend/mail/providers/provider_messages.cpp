/*
 * Turns the JSON of one Gmail or Microsoft Graph message into a MessageRecord. Small lookup
 * helpers answer a missing or mistyped member with empty text, null or an empty list, so the two
 * parsers can read nested members without checking each level. Header lists become a map by
 * lower-case name, which sortingHeaders then cuts down to the few that are kept. Times end up as
 * epoch seconds, with the caller's now as the last resort.
 */
#include "backend/mail/providers/provider_messages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <map>
#include <string_view>

#include "backend/mail/message/address_list.h"
#include "backend/mail/message/apple_mail.h"
#include "backend/mail/message/mail_date.h"
#include "backend/mail/message/plain_text.h"
#include "backend/mail/sign_in/oauth_provider.h"
#include "backend/text/case_mapping.h"
#include "backend/text/json.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

std::string textOf(const json& value, const char* key) {
    return text::stringMember(value, key).value_or("");
}

// The member, or null when there is none.
const json& memberOf(const json& value, const char* key) {
    static const json none;
    // Null is no object either, so lookups can be nested: a missing outer member simply makes the
    // inner one null too.
    if (!value.is_object()) return none;
    const auto found = value.find(key);
    return found == value.end() ? none : *found;
}

const json& listOf(const json& value, const char* key) {
    // Static, because the function returns a reference that must stay valid after the call.
    static const json empty = json::array();
    const json& member = memberOf(value, key);
    return member.is_array() ? member : empty;
}

// A list of {name, value} objects by lower-case name; a later header of the
// same name wins.
std::map<std::string, std::string> headersByName(const json& list) {
    std::map<std::string, std::string> headers;
    for (const auto& header : list) {
        const std::string name = textOf(header, "name");
        if (!name.empty()) headers[text::lower(name)] = textOf(header, "value");
    }
    return headers;
}

// Copies the headers named in kSortingHeaders, and the message id if asked for. The lookup is
// exact, so names must be lower-case like the keys of the map. A header whose value is blank is
// left out, as if the message did not have it.
std::map<std::string, std::string> sortingHeaders(const std::map<std::string, std::string>& all, bool withMessageId) {
    std::map<std::string, std::string> kept;
    auto keep = [&](std::string_view name) {
        const auto found = all.find(std::string(name));
        if (found != all.end() && !text::strip(found->second).empty())
            kept.emplace(found->first, text::strip(found->second));
    };
    for (const auto name : kSortingHeaders) keep(name);
    if (withMessageId) keep("message-id");
    return kept;
}

std::optional<double> internalDate(const json& message) {
    const json& date = memberOf(message, "internalDate");
    if (date.is_number()) return date.get<double>() / 1000;
    if (!date.is_string()) return std::nullopt;
    // Eighteen digits at most keep the number below the limit of a 64-bit integer, about 9.2e18,
    // so stoll cannot overflow. Signs and spaces are refused as well.
    static const text::Regex digits("[0-9]{1,18}");
    if (!digits.fullMatch(date.get<std::string>())) return std::nullopt;
    return static_cast<double>(std::stoll(date.get<std::string>())) / 1000;
}

std::string graphAddress(const json& recipient) {
    return text::lower(text::strip(textOf(memberOf(recipient, "emailAddress"), "address")));
}

}  // namespace

std::optional<double> parseIsoTime(const std::string& value) {
    // Groups 1 to 6 are the date and time, 7 the fraction and 8 the zone. Seconds may be absent,
    // and a fraction can follow only when they are there.
    static const text::Regex pattern(
        R"(([0-9]{4})-([0-9]{2})-([0-9]{2})[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:\.([0-9]+))?)?(Z|[+-][0-9]{2}:?[0-9]{2})?)");
    const auto match = pattern.fullMatch(text::strip(value));
    if (!match) return std::nullopt;
    // A group that did not take part counts as 0, so a time without seconds means the full minute.
    auto number = [&](std::size_t group) { return match->group(group) ? std::stoi(*match->group(group)) : 0; };
    std::tm time{};
    time.tm_year = number(1) - 1900;
    time.tm_mon = number(2) - 1;
    time.tm_mday = number(3);
    time.tm_hour = number(4);
    time.tm_min = number(5);
    time.tm_sec = number(6);
    // timegm does not fail on a field that is too large but carries it over: month 13 would become
    // January of the next year. Second 60, a leap second, passes.
    if (time.tm_mon > 11 || time.tm_mday < 1 || time.tm_mday > 31 || time.tm_hour > 23 || time.tm_min > 59 ||
        time.tm_sec > 60) {
        return std::nullopt;
    }
    // timegm reads the fields as UTC, where mktime would apply the time zone of the machine.
    double seconds = static_cast<double>(timegm(&time));
    if (const auto fraction = match->group(7)) seconds += std::stod("0." + *fraction);
    if (const auto zone = match->group(8); zone && *zone != "Z") {
        std::string digits = zone->substr(1);
        // Without the colon "+01:00" and "+0100" are the same four digits, here 3600 seconds.
        digits.erase(std::remove(digits.begin(), digits.end(), ':'), digits.end());
        const int offset = std::stoi(digits.substr(0, 2)) * 3600 + std::stoi(digits.substr(2, 2)) * 60;
        // A zone ahead of UTC shows a later clock, so its offset is taken off: 09:30+01:00 is
        // 08:30 UTC. For a minus sign the offset is added.
        seconds -= (*zone)[0] == '+' ? offset : -offset;
    }
    return seconds;
}

MessageRecord parseGmail(const json& message, const std::string& me, double now) {
    MessageRecord record;
    record.id = textOf(message, "id");
    const auto headers = headersByName(listOf(memberOf(message, "payload"), "headers"));
    auto header = [&](const char* name) {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    };
    const Address sender = parseAddress(header("from"));
    record.fromName = sender.name;
    record.fromEmail = sender.email;
    // To comes before Cc in the one list of recipients.
    for (const char* name : {"to", "cc"}) {
        for (auto& address : headerAddresses(header(name))) record.to.push_back(std::move(address));
    }
    record.subject = plainText(header("subject"), 300);
    // The time Gmail itself keeps goes before the Date header, which the sender writes and may
    // have wrong. The header counts only when internalDate is missing or unreadable.
    if (const auto internal = internalDate(message)) {
        record.date = *internal;
    } else {
        record.date = parseMailDate(header("date")).value_or(now);
    }
    record.snippet = plainText(textOf(message, "snippet"), 600);
    for (const auto& label : listOf(message, "labelIds")) {
        if (!label.is_string()) continue;
        record.categories.push_back(label.get<std::string>());
        // The label sets the flag and also stays among the categories.
        if (label == "UNREAD") record.unread = true;
    }
    record.headers = sortingHeaders(headers, true);
    const std::string thread = textOf(message, "threadId");
    // Opens the whole thread where there is one; otherwise the message id takes its place.
    record.link = std::string(kGmailWebBase) + "/mail/u/0/#all/" + (thread.empty() ? record.id : thread);
    record.me = me;
    return record;
}

MessageRecord parseGraph(const json& message, const std::string& me, double now) {
    MessageRecord record;
    record.id = textOf(message, "id");
    const json& sender = memberOf(memberOf(message, "from"), "emailAddress");
    record.fromName = text::strip(textOf(sender, "name"));
    record.fromEmail = text::lower(text::strip(textOf(sender, "address")));
    for (const char* list : {"toRecipients", "ccRecipients"}) {
        for (const auto& recipient : listOf(message, list)) {
            std::string address = graphAddress(recipient);
            // A recipient without an address is dropped, so the list has no empty entries.
            if (!address.empty()) record.to.push_back(std::move(address));
        }
    }
    record.subject = plainText(textOf(message, "subject"), 300);
    record.date = parseIsoTime(textOf(message, "receivedDateTime")).value_or(now);
    record.snippet = plainText(textOf(message, "bodyPreview"), 600);
    const json& isRead = memberOf(message, "isRead");
    // Only an explicit false makes a message unread; a missing or null isRead counts as read.
    record.unread = isRead.is_boolean() && !isRead.get<bool>();
    const std::string inference = text::lower(textOf(message, "inferenceClassification"));
    // Just these two values are taken, in lower case and ahead of the user's own categories.
    // Another value is dropped and never mixes with them.
    if (inference == "focused" || inference == "other") record.categories.push_back(inference);
    for (const auto& category : listOf(message, "categories")) {
        if (category.is_string()) record.categories.push_back(category.get<std::string>());
    }
    // Unlike for Gmail, the message id is not kept here.
    record.headers = sortingHeaders(headersByName(listOf(message, "internetMessageHeaders")), false);
    const std::string webLink = textOf(message, "webLink");
    record.link = webLink.empty() ? kOutlookWebInbox : webLink;
    record.me = me;
    return record;
}

}  // namespace zivo::mail
