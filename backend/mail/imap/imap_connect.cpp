/*
 * Turns a submitted IMAP form into a saved account. connectImap has checkImapForm validate and
 * normalise the fields, tries them with a real fetch, and only then stores the password and the
 * account, so a refused login or an unreachable server leaves nothing behind. Both are filed under
 * one id, "imap:" plus the lower-case address.
 */
#include "backend/mail/imap/imap_connect.h"

#include <array>

#include "backend/mail/imap/imap_connection.h"
#include "backend/mail/message/mail_error.h"
#include "backend/mail/store/account_id.h"
#include "backend/mail/store/saved_account.h"
#include "backend/shell/failures.h"
#include "backend/shell/request_fields.h"
#include "backend/text/case_mapping.h"
#include "backend/text/json.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

// Compared as whole names with a host already in lower case, so entries must be lower case too.
constexpr std::array<const char*, 3> kOutlookHosts{"outlook.com", "imap-mail.outlook.com", "outlook.office365.com"};

// Needs 3 to 200 letters, digits, dots or hyphens with at least one dot: "IMAP.Example.com"
// becomes "imap.example.com", while "localhost" gives nothing.
std::optional<std::string> hostOf(const json& value) {
    static const text::Regex pattern("[a-z0-9.-]{3,200}");
    if (!value.is_string()) return std::nullopt;
    std::string host = text::lower(text::strip(value.get<std::string>()));
    if (!pattern.fullMatch(host) || host.find('.') == std::string::npos) return std::nullopt;
    return host;
}

std::optional<std::string> addressOf(const json& value) {
    static const text::Regex pattern("[^@\\s]{1,100}@[^@\\s]{1,150}");
    if (!value.is_string()) return std::nullopt;
    std::string address = text::lower(text::strip(value.get<std::string>()));
    // The account id is made of the address, so it must fit that form too.
    if (!pattern.fullMatch(address) || !isAccountId("imap:" + address)) return std::nullopt;
    return address;
}

}  // namespace

CheckedImapForm checkImapForm(const json& host, const json& port, const json& email, const json& password) {
    CheckedImapForm form;
    const auto checkedHost = hostOf(host);
    if (!checkedHost) {
        form.refusal = "Enter the mail server, like imap.example.com.";
        return form;
    }
    const auto checkedPort = shell::integerValue(port);
    // The range is checked before the value is narrowed to int further down.
    if (!checkedPort || *checkedPort < 1 || *checkedPort > 65535) {
        form.refusal = "Enter the port, usually 993.";
        return form;
    }
    const auto address = addressOf(email);
    if (!address) {
        form.refusal = "Enter your email address.";
        return form;
    }
    // A password that is not a string counts as length 0 and is refused here, so reading it as a
    // string below cannot throw.
    const std::size_t passwordLength = password.is_string() ? text::length(password.get<std::string>()) : 0;
    if (passwordLength < 1 || passwordLength > 300) {
        form.refusal = "Enter the app password.";
        return form;
    }
    for (const char* outlook : kOutlookHosts) {
        if (*checkedHost == outlook) {
            form.refusal =
                "Outlook.com no longer lets mail apps sign in with a password. Use desktop mail or Sign in "
                "with Microsoft.";
            return form;
        }
    }
    // Unlike host and address, the password is passed on exactly as typed, since spaces or
    // capitals may belong to it.
    form.access = {*checkedHost, static_cast<int>(*checkedPort), *address, password.get<std::string>(), {}};
    return form;
}

std::string connectImap(store::Database& db, SecretStore& secrets, const json& host, const json& port,
                        const json& email, const json& password, double now) {
    const CheckedImapForm form = checkImapForm(host, port, email, password);
    if (form.refusal) throw shell::Refusal::unacceptable(*form.refusal);
    ImapFetch tried;
    try {
        tried = fetchImap(form.access, 0, 1, now);
    } catch (const ImapLoginRefused&) {
        throw MailError("The server refused the email or app password.");
    } catch (const ImapConnectionFailed&) {
        throw MailError("Could not reach that mail server. Check the server name and port.");
    }
    const std::string id = "imap:" + form.access.login;
    // The password goes first: if storing it throws, no account is saved without one.
    secrets.set(id, form.access.password);
    // The cursor is unsigned, so a small one must not be reduced by 20 or it would wrap around:
    // 500 becomes 480, 12 becomes 0.
    const std::uint64_t cursor = tried.cursor > 20 ? tried.cursor - 20 : 0;
    saveAccount(db, id, "imap", form.access.login, json{{"host", form.access.host}, {"port", form.access.port}},
                std::to_string(cursor));
    return id;
}

}  // namespace zivo::mail
