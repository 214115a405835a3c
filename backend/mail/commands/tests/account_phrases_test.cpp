/*
 * Checks how a spoken account phrase is turned into accounts, and how a set of accounts is named
 * in a reply. Both tests run a table of cases over one fixed list of accounts, and the expected
 * ids stand in the order of that list.
 */
#include "backend/mail/commands/account_phrases.h"

#include <gtest/gtest.h>

namespace zivo::mail {
namespace {

// Each entry is id, kind, address and nickname. The label test picks accounts by position, so a
// new one belongs at the end. Three addresses share "ann" before the "@", which lets one phrase
// mean several accounts.
const std::vector<NamedAccount> kAccounts{
    {"apple:mail", "apple", "Desktop mail", ""},
    {"gmail:ann@gmail.com", "gmail", "ann@gmail.com", "Personal"},
    {"gmail:ann.lee@work.co.uk", "gmail", "ann.lee@work.co.uk", "Work Mail"},
    {"imap:ann@fastmail.com", "imap", "ann@fastmail.com", ""},
    {"outlook:ann@school.edu", "outlook", "ann@school.edu", "Night Classes"},
};

std::vector<std::string> idsOf(const std::vector<NamedAccount>& accounts) {
    std::vector<std::string> ids;
    for (const NamedAccount& account : accounts) ids.push_back(account.id);
    return ids;
}

TEST(AccountPhrases, TheFirstTierThatMatchesGivesAllItMatches) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        // 1: the nickname or the address, whatever the case and filler words.
        {"my PERSONAL account", {"gmail:ann@gmail.com"}},
        {"ann@fastmail.com.", {"imap:ann@fastmail.com"}},
        // 2: the address before "@" (several accounts), or the start of a nickname.
        {"ann", {"gmail:ann@gmail.com", "imap:ann@fastmail.com", "outlook:ann@school.edu"}},
        {"work mail", {"gmail:ann.lee@work.co.uk"}},
        {"night", {"outlook:ann@school.edu"}},
        // 3: a kind word.
        {"my gmail", {"gmail:ann@gmail.com", "gmail:ann.lee@work.co.uk"}},
        {"hotmail inbox", {"outlook:ann@school.edu"}},
        {"apple mail", {"apple:mail"}},
        {"my desktop mail", {"apple:mail"}},
        // 4: a part of the domain.
        {"fastmail", {"imap:ann@fastmail.com"}},
        {"co", {"gmail:ann.lee@work.co.uk"}},
        {"school", {"outlook:ann@school.edu"}},
        // 5: the start of an address, or a word of a nickname.
        {"ann.l", {"gmail:ann.lee@work.co.uk"}},
        {"classes", {"outlook:ann@school.edu"}},
        {"the inbox", {}},
        {"holiday", {}},
    };
    // The phrase is added to the failure message, to show which case went wrong.
    for (const auto& [phrase, ids] : cases) EXPECT_EQ(idsOf(resolveAccounts(kAccounts, phrase)), ids) << phrase;
}

TEST(AccountPhrases, LabelNamesOneAccountOrTheirKind) {
    // One account goes by its nickname, or by its address when it has none; several share their
    // kind's name, and mixed kinds get the general wording.
    const std::pair<std::vector<NamedAccount>, std::string> cases[] = {
        {{kAccounts[1]}, "Personal"},
        {{kAccounts[3]}, "ann@fastmail.com"},
        {{kAccounts[1], kAccounts[2]}, "your Gmail accounts"},
        {{kAccounts[4], {"outlook:bo@live.com", "outlook", "bo@live.com", ""}}, "your Outlook accounts"},
        {{kAccounts[1], kAccounts[3]}, "your chosen accounts"},
    };
    for (const auto& [accounts, label] : cases) EXPECT_EQ(accountLabel(accounts), label);
}

}  // namespace
}  // namespace zivo::mail
