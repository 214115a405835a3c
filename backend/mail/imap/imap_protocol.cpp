/*
 * Holds the text rules of the protocol: quoting what goes out, cutting what comes in into parts,
 * and reading status words and UIDs from those. Only the reader keeps state between calls: feed
 * appends bytes, and next can be called repeatedly until it returns nothing. A line that announces
 * a literal is held back until all the literal's bytes have arrived, so a part is handed out whole
 * or not at all.
 */
#include "backend/mail/imap/imap_protocol.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "backend/text/regex.h"

namespace zivo::mail {

std::optional<std::string> imapQuoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == '\0') return std::nullopt;
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::optional<std::size_t> literalSizeAt(std::string_view line) {
    // Eleven or more digits do not match, and a size in the middle of the line is ignored: only
    // the end of a line announces a literal.
    static const text::Regex pattern("\\{([0-9]{1,10})\\+?\\}$");
    const auto match = pattern.search(line);
    if (!match) return std::nullopt;
    const std::string digits = match->str(1);
    std::size_t size = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), size);
    return size;
}

void ImapResponseReader::feed(std::string_view bytes) {
    // The consumed front is dropped only once it outweighs the rest, so many
    // short parts in one read cost no copy each.
    if (start_ > 0 && start_ >= buffer_.size() - start_) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<ImapPart> ImapResponseReader::next() {
    if (pendingLine_) {
        // Nothing is consumed while waiting. A {0} literal passes at once and gives an empty
        // string, which differs from having no literal.
        if (buffered() < literalSize_) return std::nullopt;
        ImapPart part{std::move(*pendingLine_), buffer_.substr(start_, literalSize_)};
        start_ += literalSize_;
        pendingLine_.reset();
        return part;
    }
    // `scanned_` counts from `start_`, not from the buffer's front, so it stays right when feed
    // drops the consumed bytes.
    const std::size_t end = buffer_.find("\r\n", start_ + scanned_);
    if (end == std::string::npos) {
        // A CR at the very end may still meet its LF.
        scanned_ = buffered() > 0 ? buffered() - 1 : 0;
        return std::nullopt;
    }
    std::string line = buffer_.substr(start_, end - start_);
    start_ = end + 2;
    scanned_ = 0;
    if (const auto size = literalSizeAt(line)) {
        pendingLine_ = std::move(line);
        literalSize_ = *size;
        // Goes only one level deep, because the pending line is now set and the first branch
        // returns.
        return next();
    }
    return ImapPart{std::move(line), std::nullopt};
}

std::optional<std::string> taggedStatus(std::string_view line, std::string_view tag) {
    // The space right after the tag is required, so tag "A1" does not match "A12 OK"; the length
    // test comes first to keep that index in range.
    if (line.size() <= tag.size() || line.substr(0, tag.size()) != tag || line[tag.size()] != ' ') return std::nullopt;
    std::string_view rest = line.substr(tag.size() + 1);
    rest = rest.substr(0, rest.find(' '));
    std::string word;
    for (const char c : rest) word += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return word;
}

namespace {

bool isSearchLine(std::string_view line) {
    constexpr std::string_view kStart = "* SEARCH";
    // A bare "* SEARCH" counts, as a search that found nothing, while "* SEARCHED" does not.
    if (line.size() < kStart.size() || (line.size() > kStart.size() && line[kStart.size()] != ' ')) return false;
    for (std::size_t i = 0; i < kStart.size(); ++i) {
        const char c = line[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) != kStart[i]) return false;
    }
    return true;
}

}  // namespace

std::vector<std::uint64_t> searchedUids(const std::vector<ImapPart>& parts) {
    std::vector<std::uint64_t> uids;
    for (const auto& part : parts) {
        if (!isSearchLine(part.line)) continue;
        const std::string_view line(part.line);
        // Eight is the length of "* SEARCH". In "* SEARCH 4 7" the first word is the empty one
        // before the space, which is skipped, then come 4 and 7.
        std::size_t at = 8;
        while (at < line.size() && uids.size() < kMostSearchedUids) {
            const std::size_t end = std::min(line.find(' ', at), line.size());
            const std::string_view word = line.substr(at, end - at);
            at = end + 1;
            // Skips other words a server may add, such as "(MODSEQ" and "917)".
            if (!isImapUid(word)) continue;
            std::uint64_t uid = 0;
            // A number too long for 64 bits is reported by from_chars and refused, not wrapped
            // into a small UID.
            const bool read = std::from_chars(word.data(), word.data() + word.size(), uid).ec == std::errc();
            if (!read || uid == 0 || uid > kLargestImapUid) {
                throw ImapConnectionFailed("UID out of range");
            }
            uids.push_back(uid);
        }
    }
    return uids;
}

std::string imapDate(const std::tm& day) {
    // The protocol wants English month names, so they are spelled out here and do not depend on
    // the locale.
    static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%s-%04d", day.tm_mday, kMonths[static_cast<std::size_t>(day.tm_mon) % 12],
                  day.tm_year + 1900);
    return text;
}

// Checks the form only: "0" and overlong numbers pass, and searchedUids tests the range itself.
bool isImapUid(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace zivo::mail
