/*
 * Runs whole IMAP sessions for two jobs: collecting the inbox messages above a cursor and setting
 * \Seen on one message. Both hand their commands as a callable to one session helper, which
 * connects, logs in and logs out around them, so no connection outlives a call. A fetch searches
 * first, narrows the UIDs found to the highest ones, asks for those in a single command and turns
 * the answer into records in ascending UID order.
 */
#include "backend/mail/imap/imap_fetch.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "backend/mail/imap/imap_connection.h"
#include "backend/mail/imap/imap_messages.h"
#include "backend/mail/imap/imap_protocol.h"
#include "backend/mail/message/mail_error.h"
#include "backend/text/case_mapping.h"

namespace zivo::mail {
namespace {

void login(ImapConnection& connection, const ImapAccess& access) {
    // Quoted strings, never raw text: a password holding a quote, a backslash
    // or a line break can then never change or add a command.
    const auto user = imapQuoted(access.login);
    const auto password = imapQuoted(access.password);
    if (!user || !password) throw ImapLoginRefused("unquotable login");
    if (!connection.command("LOGIN " + *user + " " + *password).ok()) throw ImapLoginRefused("login refused");
}

// A broken connection is ignored here, so a result already in hand is still returned, and the
// error that ended the work is the one rethrown.
void logout(ImapConnection& connection) {
    try {
        connection.command("LOGOUT");
    } catch (const ImapConnectionFailed&) {
        // The session is over either way.
    }
}

// Logs in, runs `work`, and logs out whatever happened.
template <typename Work>
auto inSession(const ImapAccess& access, Work work) {
    // Built outside the try: when connecting or the greeting fails, there is no session to log out
    // of and the error goes straight to the caller.
    ImapConnection connection(access.host, access.port, access.times);
    try {
        login(connection, access);
        auto result = work(connection);
        logout(connection);
        return result;
    } catch (...) {
        logout(connection);
        throw;
    }
}

// Joins the UIDs with commas and no spaces: 3, 7 and 9 give "3,7,9".
std::string uidSet(const std::vector<std::uint64_t>& uids) {
    std::string set;
    for (const auto uid : uids) set += (set.empty() ? "" : ",") + std::to_string(uid);
    return set;
}

}  // namespace

std::string imapSearchCriteria(std::uint64_t cursor, double now) {
    // Cursor 41 gives "UID 42:*", the range that starts just above it.
    if (cursor > 0) return "UID " + std::to_string(cursor + 1) + ":*";
    const std::time_t seconds = static_cast<std::time_t>(now);
    std::tm day{};
    localtime_r(&seconds, &day);
    // The day may drop to zero or below; mktime carries it into the month before, so 1 March
    // becomes day -1 and then 27 February in a common year.
    day.tm_mday -= 2;
    day.tm_hour = 12;  // clear of any daylight-saving change
    day.tm_isdst = -1;
    const std::time_t earlier = std::mktime(&day);
    localtime_r(&earlier, &day);
    return "SINCE " + imapDate(day);
}

ImapFetch fetchImap(const ImapAccess& access, std::uint64_t cursor, std::size_t limit, double now) {
    return inSession(access, [&](ImapConnection& connection) {
        if (!connection.command("EXAMINE \"INBOX\"").ok()) throw MailError("The mail server refused the search.");
        const ImapResponse search = connection.command("UID SEARCH " + imapSearchCriteria(cursor, now));
        if (!search.ok()) throw MailError("The mail server refused the search.");
        // A server may answer the open range N:* with its highest UID even
        // when that is not above the cursor.
        std::set<std::uint64_t> found;
        for (const auto uid : searchedUids(search.parts)) {
            if (uid > cursor) found.insert(uid);
        }
        ImapFetch fetched;
        // Taken from every UID found, before `limit` applies. With cursor 10, UIDs 11 to 15 and
        // limit 2, messages 14 and 15 are fetched and the cursor becomes 15, so a later call does
        // not return 11 to 13.
        fetched.cursor = found.empty() ? cursor : std::max(cursor, *found.rbegin());
        if (found.empty() || limit == 0) return fetched;
        std::vector<std::uint64_t> wanted(found.begin(), found.end());
        // The set yields ascending UIDs, so erasing from the front keeps the highest.
        if (wanted.size() > limit) wanted.erase(wanted.begin(), wanted.end() - static_cast<std::ptrdiff_t>(limit));
        const ImapResponse answer =
            connection.command("UID FETCH " + uidSet(wanted) + " (UID FLAGS BODY.PEEK[HEADER.FIELDS (" + kImapFields +
                               ")] BODY.PEEK[TEXT]<0.2048>)");
        if (!answer.ok()) throw MailError("The mail server refused to send the messages.");
        std::vector<ImapMessage> messages = imapMessages(answer.parts);
        std::sort(messages.begin(), messages.end(), [](const auto& a, const auto& b) { return a.uid < b.uid; });
        std::set<std::uint64_t> taken;
        for (const auto& message : messages) {
            // A server may also report messages nobody asked for. The binary search needs `wanted`
            // sorted, which its origin in a set ensures.
            if (!std::binary_search(wanted.begin(), wanted.end(), message.uid)) continue;
            if (!taken.insert(message.uid).second) continue;
            MessageRecord record = parseImap(message, now);
            record.me = text::lower(access.login);
            fetched.messages.push_back(std::move(record));
        }
        return fetched;
    });
}

bool imapMarkRead(const ImapAccess& access, const std::string& uid) {
    // The UID goes into the command unquoted, so it must be digits only before it gets there.
    if (!isImapUid(uid)) return false;
    return inSession(access, [&](ImapConnection& connection) {
        // SELECT, not EXAMINE: EXAMINE opens the mailbox read-only, and the flag could not be
        // stored.
        if (!connection.command("SELECT \"INBOX\"").ok()) return false;
        return connection.command("UID STORE " + uid + " +FLAGS (\\Seen)").ok();
    });
}

}  // namespace zivo::mail
