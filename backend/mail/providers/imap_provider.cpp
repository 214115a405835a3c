/*
 * Connects the mail provider interface to the IMAP functions. Each call reads the password from
 * the secret store anew and builds its access data from the account row. A fetch starts at the
 * account's stored cursor, drops messages already known and returns the new cursor as text.
 * Failures to log in or connect become user-facing errors when fetching, but a plain false when
 * marking mail as read.
 */
#include "backend/mail/providers/imap_provider.h"

#include <charconv>
#include <chrono>

#include "backend/mail/imap/imap_connection.h"
#include "backend/mail/imap/imap_fetch.h"
#include "backend/mail/message/mail_error.h"
#include "backend/mail/providers/wall_clock.h"
#include "backend/text/json.h"

namespace zivo::mail {
namespace {

constexpr std::size_t kImapNewPerFetch = 20;

// Returns nothing when no password is stored; fetch turns that into an error and markRead into
// false.
std::optional<ImapAccess> accessFor(SecretStore& secrets, const AccountRow& account, ImapTimes times) {
    const auto password = secrets.get(account.id);
    if (!password) return std::nullopt;
    ImapAccess access;
    access.host = text::stringMember(account.config, "host").value_or("");
    // A missing or non-integer port leaves the default of ImapAccess in place.
    if (const auto port = account.config.find("port"); port != account.config.end() && port->is_number_integer()) {
        access.port = port->get<int>();
    }
    access.login = account.email;
    access.password = *password;
    access.times = times;
    return access;
}

// A cursor beyond any UID (kept from a broken server) would search nothing
// for ever; the account then looks back as a new one does.
std::uint64_t cursorOf(const AccountRow& account) {
    std::uint64_t cursor = 0;
    if (account.cursor)
        std::from_chars(account.cursor->data(), account.cursor->data() + account.cursor->size(), cursor);
    // A missing, non-numeric or overflowing cursor also ends up as 0, because from_chars then
    // leaves the value untouched.
    return cursor <= kLargestImapUid ? cursor : 0;
}

}  // namespace

ImapProvider::ImapProvider(std::shared_ptr<SecretStore> secrets, ImapTimes times)
    : secrets_(std::move(secrets)), times_(times) {}

FetchResult ImapProvider::fetch(store::Database&, const AccountRow& account, const std::set<std::string>& known) {
    const auto access = accessFor(*secrets_, account, times_);
    if (!access) throw MailError("Add the app password again: it is missing from your keyring.");
    ImapFetch fetched;
    try {
        fetched = fetchImap(*access, cursorOf(account), kImapNewPerFetch, nowSeconds());
    } catch (const ImapLoginRefused&) {
        // Only these two exception types are translated; others pass through to the caller.
        throw MailError("The mail server refused the app password.");
    } catch (const ImapConnectionFailed&) {
        throw MailError("Could not reach the mail server.");
    }
    FetchResult result;
    for (auto& message : fetched.messages) {
        if (!known.contains(message.id)) result.messages.push_back(std::move(message));
    }
    // The cursor comes from the whole fetch, so it also moves on when every message was known and
    // the result holds none.
    result.cursor = std::to_string(fetched.cursor);
    return result;
}

void ImapProvider::forget(const std::string&) {}

// The boolean is the only sign of a missing password, a refused login or a failed connection; no
// message reaches the user from here.
bool ImapProvider::markRead(const AccountRow& account, const std::string& messageId) {
    const auto access = accessFor(*secrets_, account, times_);
    if (!access) return false;
    try {
        return imapMarkRead(*access, messageId);
    } catch (const ImapLoginRefused&) {
        return false;
    } catch (const ImapConnectionFailed&) {
        return false;
    }
}

}  // namespace zivo::mail
