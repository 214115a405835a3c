/*
 * Carries out mail requests: list, read, summary, mark as read, open, remind and draft.
 * mailRequestOf takes the fields from the JSON body, mailClockNow supplies the time, and act
 * checks the operation, settles which accounts or message are meant and passes on to a helper.
 * Answers are JSON with a reply and a private flag; members such as native, open_url and reminder
 * leave the remaining step to the host. An earlier answer's key can come back in a later request
 * to point at the same message.
 */
#include "backend/mail/commands/mail_actions.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "backend/mail/commands/account_phrases.h"
#include "backend/mail/commands/drafts.h"
#include "backend/mail/commands/mail_lookup.h"
#include "backend/mail/message/apple_mail.h"
#include "backend/mail/message/mail_error.h"
#include "backend/mail/store/mail_provider.h"
#include "backend/shell/failures.h"
#include "backend/shell/local_clock.h"
#include "backend/shell/request_fields.h"
#include "backend/tasks/parse_due.h"
#include "backend/text/case_mapping.h"
#include "backend/text/json.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

constexpr std::size_t kListNamesAtMost = 3;
constexpr std::size_t kReminderTitleAtMost = 200;

// A field of the wrong type, blank or over the limit counts as not given, so the request goes on
// without it instead of being refused. The text is returned with its outer spaces.
std::optional<std::string> textField(const json& body, std::string_view name, std::size_t atMost) {
    const json& value = shell::memberOrNull(body, name);
    if (!value.is_string()) return std::nullopt;
    const std::string said = value.get<std::string>();
    if (text::length(said) > atMost || text::strip(said).empty()) return std::nullopt;
    return said;
}

std::string kindOf(const StoredMessage& message) {
    // "imap:x" gives "imap"; an account without a colon is returned whole, since find then yields
    // npos.
    return message.account.substr(0, message.account.find(':'));
}

std::string subjectOrNone(const StoredMessage& message) {
    return message.subject.empty() ? "no subject" : message.subject;
}

// The flag is true where the reply's text carries content from the user's mail, and false for
// fixed sentences.
json answer(std::string reply, bool isPrivate) {
    return json{{"reply", std::move(reply)}, {"private", isPrivate}};
}

void markNotified(store::Database& db, const StoredMessage& message) {
    db.run("UPDATE mail_messages SET notified = 1 WHERE key = ?", message.key);
}

// The accounts a request is limited to, with the label its reply names them by.
struct ChosenAccounts {
    // Empty, with no label, when the request named no account.
    std::vector<std::string> ids;
    std::optional<std::string> label;
};

ChosenAccounts chosen(const std::vector<NamedAccount>& accounts) {
    ChosenAccounts chosen{{}, accountLabel(accounts)};
    for (const NamedAccount& account : accounts) chosen.ids.push_back(account.id);
    return chosen;
}

// Names the first three and counts the rest: five unread messages give three names and ", and 2
// more". The key returned is that of the first one named. Unlike read, listing leaves the notified
// mark alone.
json list(store::Database& db, const ChosenAccounts& accounts, double now) {
    const std::vector<StoredMessage> unread = find(db, MailLookup{.unreadOnly = true, .accounts = accounts.ids}, now);
    if (unread.empty()) {
        return answer("No new important emails" + (accounts.label ? " in " + *accounts.label : "") + ".", false);
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < unread.size() && i < kListNamesAtMost; ++i) {
        names.push_back(firstName(unread[i]) + " about " + summaryOrSubject(unread[i]));
    }
    std::string reply = accounts.label ? "In " + *accounts.label + ", you have " : "You have ";
    reply += std::to_string(unread.size()) + " important email" + (unread.size() == 1 ? "" : "s") + ": " +
             text::join(names, "; ");
    if (unread.size() > kListNamesAtMost)
        reply += ", and " + std::to_string(unread.size() - kListNamesAtMost) + " more";
    json result = answer(reply + ".", true);
    result["key"] = unread.front().key;
    return result;
}

json read(store::Database& db, const MailLookup& lookup, const std::optional<std::string>& label, double now) {
    const std::vector<StoredMessage> found = find(db, lookup, now);
    if (found.empty()) {
        // The account label is tested first, so a request limited to an account gets an answer
        // that names the account.
        if (label) return answer("No new important emails in " + *label + ".", false);
        if (lookup.query) return answer("I couldn’t find an email from " + *lookup.query + ".", false);
        return answer("No new important emails to read.", false);
    }
    const StoredMessage& first = found.front();
    std::string reply = readText(first);
    // Three messages found without a query add "You have 2 more."; a search by sender leaves the
    // others unmentioned.
    if (found.size() > 1 && !lookup.query) reply += " You have " + std::to_string(found.size() - 1) + " more.";
    // Sets only the notified mark. read_local stays as it is, so reading a message out does not
    // mark it as read.
    markNotified(db, first);
    json result = answer(reply, true);
    result["key"] = first.key;
    return result;
}

// The local mark is set for every kind before anything else, so it holds even when the server
// cannot be reached. After that Apple mail is left to the host, IMAP is marked through its
// provider here, and for other kinds the reply tells the user to do it there.
json markRead(store::Database& db, const StoredMessage& message, const MailProviders& providers) {
    db.run("UPDATE mail_messages SET read_local = 1, notified = 1 WHERE key = ?", message.key);
    const std::string kind = kindOf(message);
    if (kind == "apple") {
        json result = answer("Marked it as read.", false);
        result["native"] = {{"op", "mark_read"}, {"id", providerIdOf(message.key)}};
        return result;
    }
    if (kind == "imap") {
        bool marked = false;
        const auto provider = providers.find("imap");
        const std::vector<AccountRow> accounts = fetchedAccounts(db);
        const auto account = std::find_if(accounts.begin(), accounts.end(),
                                          [&](const AccountRow& row) { return row.id == message.account; });
        // Without a provider, or when the account is not among the fetched ones, marked stays
        // false and the reply says that the server was not updated.
        if (provider != providers.end() && provider->second && account != accounts.end()) {
            // Only MailError is absorbed; any other exception leaves act after the local mark has
            // been written.
            try {
                marked = provider->second->markRead(*account, providerIdOf(message.key));
            } catch (const MailError&) {
                // Reported in the reply: it is hidden here either way.
            }
        }
        return answer(marked ? "Marked it as read." : "I hid it in Zivo, but the mail server didn’t mark it as read.",
                      false);
    }
    // Every kind but gmail is called Outlook here, so a new kind needs its own branch above.
    return answer(std::string("Marked it as read in Zivo. Open it in ") + (kind == "gmail" ? "Gmail" : "Outlook") +
                      " to mark it there too.",
                  false);
}

json open(const StoredMessage& message) {
    // For IMAP the host is asked to open the mail program, with no message named; other kinds open
    // the link stored with the message.
    if (kindOf(message) == "imap") {
        json result = answer("Opening desktop mail.", false);
        result["native"] = {{"op", "open_mail"}};
        return result;
    }
    json result = answer("Opening it.", false);
    result["open_url"] = message.link;
    return result;
}

// Stores nothing itself; the host receives the reminder to add. Words without a recognisable time
// give a null due, and the reminder is still offered.
json remind(const StoredMessage& message, const std::string& words, const MailClock& clock) {
    const tasks::ParsedDue parsed = tasks::parseDue(words, clock.local);
    json result = answer("Adding that reminder…", false);
    result["reminder"] = {
        {"kind", "reminder"},
        {"op", "add"},
        {"text", ""},
        {"title", text::cut("Email from " + firstName(message) + ": " + subjectOrNone(message), kReminderTitleAtMost)},
        {"due", parsed.due ? json(tasks::formatDue(*parsed.due)) : json()},
        {"repeat", nullptr},
    };
    return result;
}

bool isOneOf(const std::string& op, std::initializer_list<std::string_view> ops) {
    return std::find(ops.begin(), ops.end(), op) != ops.end();
}

}  // namespace

MailRequest mailRequestOf(const json& body) {
    MailRequest request;
    // A missing op becomes empty and is refused by act. Neither op nor text is limited here: act
    // compares op with a fixed list, and draftReply checks the length of a reply.
    request.op = text::stringMember(body, "op").value_or("");
    request.query = textField(body, "query", 200);
    request.key = textField(body, "key", 400);
    request.text = text::stringMember(body, "text");
    request.account = textField(body, "account", 200);
    return request;
}

MailClock mailClockNow() {
    const std::tm local = shell::localClockNow();
    std::tm midnight = local;
    midnight.tm_hour = 0;
    midnight.tm_min = 0;
    midnight.tm_sec = 0;
    // Lets mktime work out whether daylight saving applied at midnight. On the day the clocks
    // change it can differ from the present hour, and keeping the present value would put midnight
    // an hour off.
    midnight.tm_isdst = -1;
    return MailClock{
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(),
        static_cast<double>(std::mktime(&midnight)),
        tasks::makeLocalTime(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                             static_cast<unsigned>(local.tm_mday), local.tm_hour, local.tm_min, local.tm_sec),
    };
}

json act(store::Database& db, const MailRequest& request, const MailProviders& providers, const MailClock& clock) {
    const std::string& op = request.op;
    // Comes before any database work, and the last line of this method relies on it: whatever is
    // left there must be "draft".
    if (!isOneOf(op, {"list", "read", "summary", "mark_read", "open", "remind", "draft"})) {
        throw shell::Refusal::unacceptable("Unknown mail request.");
    }
    // Only these three can be limited to an account; for an operation on one message the account
    // field is not consulted.
    const bool readsMany = isOneOf(op, {"list", "read", "summary"});
    MailLookup lookup{.key = request.key, .query = request.query, .unreadOnly = op == "read"};
    std::optional<std::string> label;
    if (request.account && readsMany) {
        const std::vector<NamedAccount> accounts = resolveAccounts(namedAccounts(db), *request.account);
        if (accounts.empty()) {
            return answer("I don’t know a mail account called " + *request.account +
                              ". You can give an account a nickname in the Mail room.",
                          false);
        }
        const ChosenAccounts named = chosen(accounts);
        lookup.accounts = named.ids;
        // Tried only when the search by sender finds nothing, so a sender called Work takes
        // precedence over an account called Work.
        label = named.label;
    } else if (op == "read" && request.query && !request.key && find(db, lookup, clock.now).empty()) {
        // "Read my mail from work": the query names an account, not a sender.
        const std::string said = text::strip(*request.query);
        const std::vector<NamedAccount> accounts = resolveAccounts(namedAccounts(db), said);
        // resolveAccounts also accepts loose matches, such as the first letters of an address. At
        // least one full address or nickname must equal the query here, or an unknown sender's
        // name could bring up mail from an unrelated account.
        const bool exact = std::any_of(accounts.begin(), accounts.end(), [&](const NamedAccount& account) {
            return text::equalIgnoringCase(account.email, said) || text::equalIgnoringCase(account.nickname, said);
        });
        if (exact) {
            const ChosenAccounts named = chosen(accounts);
            lookup.accounts = named.ids;
            label = named.label;
            // With the query left in place, read would still look for a sender of that name and
            // find nothing.
            lookup.query.reset();
        }
    }

    // Listing takes just the accounts from the lookup; a key or query in the request has no effect
    // on it.
    if (op == "list") return list(db, ChosenAccounts{lookup.accounts, label}, clock.now);
    if (op == "summary") {
        const std::string summary = summaryText(db, lookup.accounts, clock.midnight);
        return answer(label ? *label + ": " + summary : summary, true);
    }
    if (op == "read") return read(db, lookup, label, clock.now);

    // The operations on one message: the one talked about, the sender's
    // newest, or the newest important one.
    const std::vector<StoredMessage> found =
        find(db, MailLookup{.key = request.key, .query = request.key ? std::nullopt : request.query}, clock.now);
    if (found.empty()) throw shell::Refusal::unacceptable("Which email? Say “read my mail” first.");
    const StoredMessage& message = found.front();
    if (op == "mark_read") return markRead(db, message, providers);
    if (op == "open") return open(message);
    if (op == "remind") return remind(message, request.text.value_or(""), clock);
    // Missing text is passed on as empty, which draftReply refuses by asking what the reply should
    // say.
    return draftReply(db, message, request.text.value_or(""), clock.now);
}

}  // namespace zivo::mail
