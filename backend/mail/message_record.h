#pragma once

#include <map>
#include <string>
#include <vector>

namespace zivo::mail {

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
