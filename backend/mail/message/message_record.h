#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace zivo::mail {

// The headers the rules sort by, in lower case; every source keeps these
// (and, where it has one, "message-id") when they are not empty.
inline constexpr std::array<const char*, 6> kSortingHeaders{"list-unsubscribe", "precedence",  "list-id",
                                                            "auto-submitted",   "in-reply-to", "references"};

// One message as every source yields it before sorting.
struct MessageRecord {
    std::string id;  // the provider's message id
    std::string fromName;
    std::string fromEmail;        // lower case
    std::vector<std::string> to;  // lower-case To and Cc addresses
    std::string subject;
    double date = 0;  // received, epoch seconds
    std::string snippet;
    bool unread = false;
    std::vector<std::string> categories;         // provider labels
    std::map<std::string, std::string> headers;  // lower-case names, non-empty values only
    std::string link;
    std::string me;  // the account's own address
};

// The lower-case part after the last "@", or empty.
std::string domainOf(const std::string& address);

}  // namespace zivo::mail
