#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/mail/store/secret_store.h"
#include "backend/store/database.h"

namespace zivo::mail {

// An OAuth client: its id, its secret (empty for a public client) and where
// it came from: "builtin" (the client file), "custom" (the Mail settings), or
// empty when there is none.
struct OauthClient {
    std::string id;
    std::string secret;
    std::string source;
};

// Where the client file is looked for, in order: `fromEnvironment`
// (ZIVO_GOOGLE_OAUTH) when set, the program's resource folder
// (../share/zivo beside its folder), config/ in the parent of its folder, its
// own folder.
std::vector<std::filesystem::path> googleClientPaths(const std::optional<std::string>& fromEnvironment,
                                                     const std::filesystem::path& programFolder);

// The client in a client file's text (Google's desktop-app download with its
// `installed` object, or a flat object), when it is usable: an installed-app
// client id, a secret without white space, neither a "YOUR_" template.
std::optional<OauthClient> parseGoogleClient(std::string_view fileText);

// The first usable client file of `paths`; no compiled-in client stands in
// when there is none.
std::optional<OauthClient> loadGoogleClient(const std::vector<std::filesystem::path>& paths);

// The Google client a sign-in or refresh uses. `which`: "builtin", "custom",
// or empty for the one a new sign-in takes (the custom client when its id is
// set, else the built-in one). Empty values when that client is not set up.
OauthClient googleClient(store::Database& db, SecretStore& secrets, const std::optional<OauthClient>& builtin,
                         std::string_view which = {});

}  // namespace zivo::mail
