#include "backend/mail/sorting/sender_kinds.h"

#include <array>
#include <string_view>

#include "backend/mail/message/message_record.h"
#include "backend/text/regex.h"

namespace zivo::mail {
namespace {

// Mass-mailing services, social networks and online shops.
constexpr std::array<std::string_view, 27> kBulkDomains{
    "mailchimp.com",
    "mcsv.net",
    "mcdlv.net",
    "rsgsv.net",
    "list-manage.com",
    "sendgrid.net",
    "mailgun.org",
    "amazonses.com",
    "mandrillapp.com",
    "sparkpostmail.com",
    "exacttarget.com",
    "constantcontact.com",
    "klaviyomail.com",
    "hubspotemail.net",
    "sendinblue.com",
    "mailjet.com",
    "substack.com",
    "facebookmail.com",
    "linkedin.com",
    "twitter.com",
    "instagram.com",
    "tiktok.com",
    "explore.pinterest.com",
    "ebay.com",
    "etsy.com",
    "aliexpress.com",
    "temu.com",
};

// The character before the parent must be a dot: in "us5.mailchimp.com" that is index 17 - 13 - 1
// = 3, while "notmailchimp.com" has a "t" there. The size check comes first so that the index
// cannot wrap below zero.
bool isOnOrUnder(std::string_view domain, std::string_view parent) {
    if (domain == parent) return true;
    return domain.size() > parent.size() && domain.ends_with(parent) &&
           domain[domain.size() - parent.size() - 1] == '.';
}

}  // namespace

bool isNoReplySender(const std::string& address) {
    // After the word comes either the @ or a separator with any tail, so support.team@ matches and
    // infoline@ does not.
    static const text::Regex pattern(
        "^(?:no-?reply|do-?not-?reply|newsletters?|news|marketing|promo|promotions?|offers?|deals?|mailer|bounces?|"
        "notifications?|notify|digest|community|hello|info|updates?|team|support|shop|store|sales)"
        "(?:[+._-][^@]*)?@",
        text::Regex::IgnoreCase);
    return pattern.contains(address);
}

bool isNewsletterSender(const std::string& address) {
    const std::string domain = domainOf(address);
    if (domain.empty()) return false;
    for (const auto parent : kBulkDomains) {
        if (isOnOrUnder(domain, parent)) return true;
    }
    // Unlike the mailbox pattern this one minds case; rules() passes an address already in lower
    // case.
    static const text::Regex prefix(
        "^(?:e|em|email|emails|mail|mailer|news|newsletter|newsletters|mkt|marketing|info|offers|promo|deals|"
        "campaign|engage|hello)\\d*\\.");
    return prefix.contains(domain);
}

}  // namespace zivo::mail
