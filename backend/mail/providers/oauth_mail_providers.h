#pragma once

#include <memory>

#include "backend/mail/sign_in/oauth_accounts.h"
#include "backend/mail/store/mail_provider.h"

namespace zivo::mail {

inline constexpr std::size_t kListingSize = 25;
inline constexpr std::size_t kNewPerFetch = 15;

// Gmail accounts: the inbox of the last two days through the Gmail API, each
// new message's metadata fetched one by one. Read-only.
std::shared_ptr<MailProvider> gmailProvider(std::shared_ptr<OauthAccounts> oauth);

// Outlook accounts: the newest inbox messages through Microsoft Graph. Read-only.
std::shared_ptr<MailProvider> outlookProvider(std::shared_ptr<OauthAccounts> oauth);

}  // namespace zivo::mail
