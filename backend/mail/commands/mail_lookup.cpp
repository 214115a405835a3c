/*
 * Finds stored messages in the mail_messages table and puts them into words to be spoken. find
 * chooses one of three searches, and these, like summaryText, run through newest, which builds the
 * SQL, adds the account filter and keeps one order: latest received first, ties by key. Query
 * words are compared in memory once the rows are loaded, so the row limit takes effect before
 * them. Nothing here writes to the database.
 */
#include "backend/mail/commands/mail_lookup.h"

#include <algorithm>
#include <array>

#include "backend/mail/message/plain_text.h"
#include "backend/mail/sorting/rule_sorting.h"
#include "backend/text/case_mapping.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::mail {
namespace {

constexpr int kLookupAtMost = 30;
// Counted before the words are compared: a matching message that is not among these newest rows is
// not found.
constexpr int kSearchAtMost = 200;
constexpr std::size_t kReadChars = 220;
constexpr std::size_t kSummaryNamesAtMost = 4;

// The rows of `where` (its values bound in order), limited to the accounts,
// newest first.
template <typename... Values>
std::vector<StoredMessage> newest(store::Database& db, const std::string& where,
                                  const std::vector<std::string>& accounts, int limit, const Values&... values) {
    // `where` goes in without brackets and may be followed by AND, so it has to be a single
    // condition or a chain of ANDs; a top-level OR would let rows past the account filter. Values
    // belong in "?" marks.
    std::string sql = std::string("SELECT ") + kStoredMessageColumns + " FROM mail_messages WHERE " + where;
    if (!accounts.empty()) {
        // One mark for each account: two accounts give "IN (?, ?)". An empty list adds no filter
        // and so means every account.
        sql += " AND account IN (?";
        for (std::size_t i = 1; i < accounts.size(); ++i) sql += ", ?";
        sql += ")";
    }
    sql += " ORDER BY received DESC, key";
    // A limit of 0 means no limit.
    if (limit > 0) sql += " LIMIT " + std::to_string(limit);
    auto rows = db.prepare(sql);
    rows.bindAll(values...);
    // The accounts' marks come after those of `where`: with two values, the first account is bound
    // at 3.
    int index = static_cast<int>(sizeof...(Values));
    for (const std::string& account : accounts) rows.bindOne(++index, account);
    std::vector<StoredMessage> found;
    while (rows.step()) found.push_back(readStoredMessage(rows));
    return found;
}

// Lowercases and drops filler words: "the mail from ANN" gives just "ann", and "my mail" gives an
// empty list.
std::vector<std::string> queryWords(const std::string& query) {
    static const text::Regex word(R"([\p{L}\p{N}.@+\-]+)");
    static constexpr std::array<std::string_view, 5> kSkipped{"the", "email", "mail", "from", "my"};
    std::vector<std::string> words;
    for (const text::Match& m : word.findAll(text::lower(query))) {
        if (std::find(kSkipped.begin(), kSkipped.end(), m.str()) == kSkipped.end()) words.push_back(m.str());
    }
    return words;
}

// Looks for parts of words, so "ann" also finds "Joanna". The words must already be lowercase, and
// an empty list would match every message.
bool holdsEveryWord(const StoredMessage& message, const std::vector<std::string>& words) {
    const std::string haystack = text::lower(message.fromName + " " + message.fromEmail + " " + message.subject);
    return std::all_of(words.begin(), words.end(),
                       [&](const std::string& word) { return haystack.find(word) != std::string::npos; });
}

std::string firstWord(const std::string& text) {
    const std::vector<std::string> words = text::split(text);
    return words.empty() ? "" : words.front();
}

std::string counted(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

std::string summaryOrSubject(const StoredMessage& message) {
    return message.summary.empty() ? message.subject : message.summary;
}

std::vector<StoredMessage> find(store::Database& db, const MailLookup& lookup, double now) {
    // The account filter still applies to a key; label, age and unreadOnly do not.
    if (lookup.key) return newest(db, "key = ?", lookup.accounts, 0, *lookup.key);
    if (lookup.query) {
        const std::vector<std::string> words = queryWords(*lookup.query);
        // Filler words alone find nothing; without this return they would match the whole window.
        if (words.empty()) return {};
        std::vector<StoredMessage> found =
            newest(db, "received >= ?", lookup.accounts, kSearchAtMost, now - kSenderSearchWindowSeconds);
        std::erase_if(found, [&](const StoredMessage& message) { return !holdsEveryWord(message, words); });
        return found;
    }
    std::vector<StoredMessage> found = newest(db, "label = ? AND received >= ?", lookup.accounts, kLookupAtMost,
                                              kImportant, now - kLookupWindowSeconds);
    if (lookup.unreadOnly) {
        // Runs after the limit, so unread mail behind the newest 30 important messages is not
        // reached. A message marked read locally counts as read even while `unread` is still set.
        std::erase_if(found, [](const StoredMessage& message) { return !message.unread || message.readLocal; });
    }
    return found;
}

std::string providerIdOf(const std::string& key) {
    // Account ids hold no "|", so the first one ends the account.
    return key.substr(key.find('|') + 1);
}

std::string firstName(const StoredMessage& message) {
    std::string name = firstWord(message.fromName);
    if (name.empty()) name = firstWord(message.fromEmail.substr(0, message.fromEmail.find('@')));
    return name.empty() ? "someone" : name;
}

std::string readText(const StoredMessage& message) {
    std::string body;
    // A summary equal to the subject is passed over, as the subject is already spoken before the
    // body.
    if (message.source == "ai" && !message.summary.empty() && message.summary != message.subject) {
        body = message.summary;
    } else {
        // Converted without a limit, so that the length check below can tell whether anything was
        // cut off.
        const std::string plain = plainText(message.snippet, std::string::npos);
        body = text::cut(plain, kReadChars);
        if (text::length(plain) > kReadChars) {
            // Goes back to the last space so that no word is read in half; text without a space
            // keeps the hard cut.
            const auto space = body.rfind(' ');
            if (space != std::string::npos) body.resize(space);
            body += "…";
        }
    }
    const std::string sender = message.fromName.empty() ? message.fromEmail : message.fromName;
    const std::string subject = message.subject.empty() ? "no subject" : message.subject;
    // With an empty body, strip removes the space left after the full stop.
    return text::strip("Email from " + sender + ": " + subject + ". " + body);
}

std::string summaryText(store::Database& db, const std::vector<std::string>& accounts, double since) {
    const std::vector<StoredMessage> today = newest(db, "received >= ?", accounts, 0, since);
    if (today.empty()) return "No new mail today.";
    // Points into `today`, which must stay unchanged while these are in use.
    std::vector<const StoredMessage*> important;
    std::size_t promos = 0;
    // Mail with another label counts towards the total alone, so the numbers spoken need not add
    // up to it.
    for (const StoredMessage& message : today) {
        if (message.label == kImportant) important.push_back(&message);
        if (message.label == kPromo) ++promos;
    }
    std::string opening =
        "Today you got " + counted(today.size(), "email") + ": " + std::to_string(important.size()) + " important";
    if (promos > 0) opening += ", and I hid " + counted(promos, "promotion");
    std::vector<std::string> parts{opening + "."};
    for (std::size_t i = 0; i < important.size() && i < kSummaryNamesAtMost; ++i) {
        parts.push_back(firstName(*important[i]) + ": " + summaryOrSubject(*important[i]) + ".");
    }
    // Five important messages give four named ones and "And 1 more."
    if (important.size() > kSummaryNamesAtMost) {
        parts.push_back("And " + std::to_string(important.size() - kSummaryNamesAtMost) + " more.");
    }
    return text::join(parts, " ");
}

}  // namespace zivo::mail
