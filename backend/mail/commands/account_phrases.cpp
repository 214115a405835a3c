/*
 * Works out which connected accounts a phrase means. namedAccounts loads them from the database,
 * resolveAccounts reduces the phrase to its telling words and tries five ways of matching,
 * strictest first, and accountLabel words the outcome for a reply. Phrase, address and nickname
 * are lowered before they are compared, while the kind is compared as stored. Only the loading
 * touches the database.
 */
#include "backend/mail/commands/account_phrases.h"

#include <algorithm>
#include <array>
#include <functional>

#include "backend/text/case_mapping.h"
#include "backend/text/json.h"
#include "backend/text/string_ops.h"

namespace zivo::mail {
namespace {

// Words that say "mail" without naming which.
bool isFillerWord(const std::string& word) {
    static constexpr std::array<std::string_view, 12> kFillers{"my",     "the",     "account", "accounts",
                                                               "inbox",  "mailbox", "email",   "emails",
                                                               "e-mail", "e-mails", "mail",    "mails"};
    return std::find(kFillers.begin(), kFillers.end(), word) != kFillers.end();
}

// "My Work mail" becomes "work", and "the inbox" becomes empty. Fillers go first, then spaces,
// dots and commas at either end.
std::string normalPhrase(std::string_view phrase) {
    std::vector<std::string> words = text::split(text::lower(phrase));
    std::erase_if(words, isFillerWord);
    return text::strip(text::join(words, " "), " .,");
}

// The account kind a word names, or empty.
std::string kindNamed(const std::string& phrase) {
    if (phrase == "gmail" || phrase == "google") return "gmail";
    if (phrase == "outlook" || phrase == "microsoft" || phrase == "hotmail") return "outlook";
    if (phrase == "apple" || phrase == "apple mail" || phrase == "desktop") return "apple";
    if (phrase == "imap") return "imap";
    return "";
}

std::string localPart(const std::string& address) {
    return address.substr(0, address.find('@'));
}

std::vector<std::string> domainParts(const std::string& address) {
    const auto at = address.rfind('@');
    if (at == std::string::npos) return {};
    std::vector<std::string> parts;
    std::string_view domain = std::string_view(address).substr(at + 1);
    std::size_t start = 0;
    // For the last label find returns npos, which min turns into the domain's size; start then
    // lands one past it and ends the loop.
    while (start <= domain.size()) {
        const std::size_t dot = std::min(domain.find('.', start), domain.size());
        parts.emplace_back(domain.substr(start, dot - start));
        start = dot + 1;
    }
    return parts;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::vector<NamedAccount> namedAccounts(store::Database& db) {
    auto rows = db.prepare("SELECT id, kind, email, config FROM mail_accounts ORDER BY kind, email");
    std::vector<NamedAccount> accounts;
    while (rows.step()) {
        const auto config = text::parseJson(rows.text("config"));
        accounts.push_back(NamedAccount{rows.text("id"), rows.text("kind"), rows.text("email"),
                                        config ? text::stringMember(*config, "nickname").value_or("") : ""});
    }
    return accounts;
}

std::vector<NamedAccount> resolveAccounts(const std::vector<NamedAccount>& accounts, std::string_view phrase) {
    const std::string said = normalPhrase(phrase);
    // A phrase of fillers alone, such as "my mail", singles out no account. Going on with an empty
    // string would match every address, since starts_with("") is true.
    if (said.empty()) return {};
    using Tier = std::function<bool(const std::string& email, const std::string& nickname, const std::string& kind)>;
    // The order carries the meaning. With accounts nicknamed "Home" and "Home office", "home"
    // equals the first nickname and returns that one alone; the second would match only in the
    // next tier.
    const std::array<Tier, 5> tiers{
        [&](const auto& email, const auto& nickname, const auto&) { return nickname == said || email == said; },
        [&](const auto& email, const auto& nickname, const auto&) {
            return localPart(email) == said || (!nickname.empty() && nickname.starts_with(said));
        },
        [&](const auto&, const auto&, const auto& kind) { return kindNamed(said) == kind; },
        [&](const auto& email, const auto&, const auto&) { return contains(domainParts(email), said); },
        [&](const auto& email, const auto& nickname, const auto&) {
            // The loosest tier: the beginning of an address, or any whole word of a nickname, as
            // "office" in "Home office".
            return email.starts_with(said) || contains(text::split(nickname), said);
        },
    };
    for (const Tier& matches : tiers) {
        std::vector<NamedAccount> found;
        for (const NamedAccount& account : accounts) {
            if (matches(text::lower(account.email), text::lower(account.nickname), account.kind))
                found.push_back(account);
        }
        // The first tier with a match gives its whole group; results of different tiers are never
        // mixed.
        if (!found.empty()) return found;
    }
    return {};
}

std::string accountLabel(const std::vector<NamedAccount>& accounts) {
    if (accounts.size() == 1) return accounts[0].nickname.empty() ? accounts[0].email : accounts[0].nickname;
    // Expects at least one account, as all_of is true for an empty list and the label would then
    // say Gmail. Two IMAP accounts, or one Gmail and one Outlook, read "your chosen accounts".
    const auto allOf = [&](const char* kind) {
        return std::all_of(accounts.begin(), accounts.end(), [&](const NamedAccount& a) { return a.kind == kind; });
    };
    const char* which = allOf("gmail") ? "Gmail" : allOf("outlook") ? "Outlook" : "chosen";
    return std::string("your ") + which + " accounts";
}

}  // namespace zivo::mail
