#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::mail {

// The server could not be reached, its certificate was not trusted for the
// host, the connection broke or timed out, or the server's answer broke the
// protocol or its bounds.
class ImapConnectionFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// UIDs are 32-bit and never 0; anything else is a broken server, which would
// otherwise wrap the account's cursor.
inline constexpr std::uint64_t kLargestImapUid = 4294967295;

// The UIDs taken from one search: the cursor moves to the highest taken, so a
// server listing more is read in later checks instead of all at once.
inline constexpr std::size_t kMostSearchedUids = 50000;

// One piece of a server response: a line (without its CRLF) and, when the
// line ends with {n}, the n bytes that followed it. A response line that holds
// several literals comes as several parts, the text after each literal
// starting the next part.
struct ImapPart {
    std::string line;
    std::optional<std::string> literal;
};

// `text` as an IMAP quoted string, backslash and double quote escaped; nothing
// for text holding a CR, LF or NUL, which no quoted string may carry (and
// which could otherwise end the command and start another).
std::optional<std::string> imapQuoted(std::string_view text);

// Splits the bytes a server sends into parts; bytes may arrive in any pieces.
class ImapResponseReader {
public:
    void feed(std::string_view bytes);
    // The next whole part, or nothing until more bytes arrive.
    std::optional<ImapPart> next();
    // Bytes received but not yet handed out as parts.
    std::size_t buffered() const { return buffer_.size() - start_; }

private:
    std::string buffer_;
    std::size_t start_ = 0;                   // where the bytes not yet handed out begin
    std::size_t scanned_ = 0;                 // bytes after start_ already known to hold no CRLF
    std::optional<std::string> pendingLine_;  // a line waiting for its literal
    std::size_t literalSize_ = 0;
};

// The size announced by a {n} (or {n+}) at the end of the line, if any.
std::optional<std::size_t> literalSizeAt(std::string_view line);

// The status word ("OK", "NO", "BAD") when `line` is the tagged status for
// `tag`; nothing otherwise.
std::optional<std::string> taggedStatus(std::string_view line, std::string_view tag);

// The UIDs of the untagged "* SEARCH" lines among the parts, read in one pass,
// the first kMostSearchedUids of them. Throws ImapConnectionFailed for a UID
// outside 1..kLargestImapUid.
std::vector<std::uint64_t> searchedUids(const std::vector<ImapPart>& parts);

// A day in the form SEARCH SINCE takes: "07-Dec-2026".
std::string imapDate(const std::tm& day);

// Whether the text is a UID as a command may carry it: digits only.
bool isImapUid(std::string_view text);

}  // namespace zivo::mail
