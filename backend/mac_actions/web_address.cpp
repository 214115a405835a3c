/*
 * Tests and completes web addresses by pattern alone, with no network access. hasHostNameForm
 * recognises a bare name, withHttps turns it into the scheme-first form that acceptedHost demands,
 * and acceptedHost takes a URL apart and yields its host or nothing. The functions share no state;
 * each pattern is a static built on first use.
 */
#include "backend/mac_actions/web_address.h"

#include "backend/text/case_mapping.h"
#include "backend/text/regex.h"
#include "backend/text/utf8.h"

namespace zivo::mac_actions {

std::string normalWebAddressReply() {
    return "Please give me a normal web address, such as example.com.";
}

bool hasHostNameForm(std::string_view word, bool withScheme) {
    // The whole word must match: "example.com/a" passes, "localhost" fails for want of a dot, and
    // "example.com:8080" fails because the pattern has no port.
    static const text::Regex host(R"((?:www\.)?[a-z0-9-]+(?:\.[a-z0-9-]+)+(?:[/?#]\S*)?)", text::Regex::IgnoreCase);
    static const text::Regex schemeHost(R"((?:https?://)?(?:www\.)?[a-z0-9-]+(?:\.[a-z0-9-]+)+(?:[/?#]\S*)?)",
                                        text::Regex::IgnoreCase);
    return (withScheme ? schemeHost : host).fullMatch(word).has_value();
}

std::string withHttps(std::string_view address) {
    static const text::Regex scheme(R"([a-z][a-z0-9+.\-]*://)", text::Regex::IgnoreCase);
    if (scheme.matchAtStart(address)) return std::string(address);
    return "https://" + std::string(address);
}

std::optional<std::string> acceptedHost(std::string_view url) {
    if (text::length(url) > kMaxUrlLength) return std::nullopt;
    static const text::Regex parts(R"(([a-z][a-z0-9+.\-]*)://([^/?#]*)(.*))",
                                   text::Regex::IgnoreCase | text::Regex::DotAll);
    const auto m = parts.fullMatch(url);
    if (!m) return std::nullopt;
    const std::string scheme = text::lower(m->str(1));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    const std::string authority = m->str(2);
    // A user name or password in an address is a classic disguise
    // ("https://bank.com@evil.example"); such addresses are refused.
    if (authority.find('@') != std::string::npos) return std::nullopt;
    std::string host;
    // A bracketed host holds colons itself, so it ends at the bracket: "[::1]:80" gives "::1".
    if (authority.starts_with("[")) {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    if (host.empty()) return std::nullopt;
    return text::lower(host);
}

}  // namespace zivo::mac_actions
