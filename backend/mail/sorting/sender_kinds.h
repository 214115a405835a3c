#pragma once

#include <string>

namespace zivo::mail {

// Addresses whose mailbox name says nobody reads the answers (no-reply@,
// news+tag@, support.team@ ...).
bool isNoReplySender(const std::string& address);

// Senders on a known bulk-mail domain, or on a domain whose first label is a
// typical mass-mailing prefix (news., em2., ...).
bool isNewsletterSender(const std::string& address);

}  // namespace zivo::mail
