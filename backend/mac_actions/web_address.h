#pragma once
// Web addresses a request may open.

#include <optional>
#include <string>
#include <string_view>

namespace zivo::mac_actions {

inline constexpr std::size_t kMaxUrlLength = 2000;

// The refusal for an address that fails `acceptedHost`.
std::string normalWebAddressReply();

// A word of host-name form: optional "www.", at least two dot-joined labels
// of letters, digits and hyphens, optionally followed by a path, query or
// fragment. `withScheme` also allows a leading "http://" or "https://".
bool hasHostNameForm(std::string_view word, bool withScheme = false);

// "https://" in front unless the address starts with a scheme.
std::string withHttps(std::string_view address);

// The lower-case host of `url` when it may be opened: scheme http or https,
// a host, no user name or password, at most 2000 characters. Nothing
// otherwise.
std::optional<std::string> acceptedHost(std::string_view url);

}  // namespace zivo::mac_actions
