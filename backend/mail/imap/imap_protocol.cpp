#include "backend/mail/imap/imap_protocol.h"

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
    static const text::Regex pattern("\\{([0-9]{1,10})\\+?\\}$");
    const auto match = pattern.search(line);
    if (!match) return std::nullopt;
    const std::string digits = match->str(1);
    std::size_t size = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), size);
    return size;
}

void ImapResponseReader::feed(std::string_view bytes) {
    buffer_.append(bytes);
}

std::optional<ImapPart> ImapResponseReader::next() {
    if (pendingLine_) {
        if (buffer_.size() < literalSize_) return std::nullopt;
        ImapPart part{std::move(*pendingLine_), buffer_.substr(0, literalSize_)};
        buffer_.erase(0, literalSize_);
        pendingLine_.reset();
        return part;
    }
    const std::size_t end = buffer_.find("\r\n");
    if (end == std::string::npos) return std::nullopt;
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 2);
    if (const auto size = literalSizeAt(line)) {
        pendingLine_ = std::move(line);
        literalSize_ = *size;
        return next();
    }
    return ImapPart{std::move(line), std::nullopt};
}

std::optional<std::string> taggedStatus(std::string_view line, std::string_view tag) {
    if (line.size() <= tag.size() || line.substr(0, tag.size()) != tag || line[tag.size()] != ' ') return std::nullopt;
    std::string_view rest = line.substr(tag.size() + 1);
    rest = rest.substr(0, rest.find(' '));
    std::string word;
    for (const char c : rest) word += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return word;
}

std::vector<std::uint64_t> searchedUids(const std::vector<ImapPart>& parts) {
    static const text::Regex searchLine("^\\* SEARCH\\b", text::Regex::IgnoreCase);
    static const text::Regex number("\\b[0-9]+\\b");
    std::vector<std::uint64_t> uids;
    for (const auto& part : parts) {
        if (!searchLine.contains(part.line)) continue;
        for (const auto& match : number.findAll(part.line.substr(8))) {
            const std::string digits = match.str();
            std::uint64_t uid = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), uid);
            if (error == std::errc() && end == digits.data() + digits.size()) uids.push_back(uid);
        }
    }
    return uids;
}

std::string imapDate(const std::tm& day) {
    static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%s-%04d", day.tm_mday, kMonths[static_cast<std::size_t>(day.tm_mon) % 12],
                  day.tm_year + 1900);
    return text;
}

bool isImapUid(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace zivo::mail
