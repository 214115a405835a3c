/*
 * Tests the whole text against one pattern built on first use, so extra characters around an id
 * refuse it.
 */
#include "backend/mail/store/account_id.h"

#include "backend/text/regex.h"

namespace zivo::mail {

bool isAccountId(const std::string& id) {
    static const text::Regex pattern("(?:apple|gmail|outlook|imap):[A-Za-z0-9@._+-]{1,200}");
    return pattern.fullMatch(id).has_value();
}

}  // namespace zivo::mail
