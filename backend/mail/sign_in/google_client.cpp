/*
 * Settles which Google OAuth client a sign-in or refresh runs with. Client files are tried in path
 * order, and the first one that parses into a usable client becomes the "builtin" client, which
 * callers pass back in when they choose. The "custom" client is put together on each call from the
 * mail settings and the secret store. Throughout, an OauthClient with an empty id means "not set
 * up", so callers test the id before they use the rest.
 */
#include "backend/mail/sign_in/google_client.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "backend/mail/store/google_client_secret.h"
#include "backend/mail/store/settings_store.h"
#include "backend/text/json.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

bool isTemplate(const std::string& value) {
    return value.rfind("YOUR_", 0) == 0;
}

OauthClient customClient(store::Database& db, SecretStore& secrets) {
    const json id = readSettings(db)["google_client_id"];
    // Without an id the secret store is not asked, and the source stays empty too.
    if (!id.is_string() || id.get<std::string>().empty()) return {};
    return {id.get<std::string>(), googleClientSecret(secrets).value_or(""), "custom"};
}

}  // namespace

std::vector<std::filesystem::path> googleClientPaths(const std::optional<std::string>& fromEnvironment,
                                                     const std::filesystem::path& programFolder) {
    std::vector<std::filesystem::path> paths;
    if (fromEnvironment && !fromEnvironment->empty()) paths.emplace_back(*fromEnvironment);
    // With the program in /opt/zivo/bin this gives /opt/zivo/share/zivo/google_oauth.json. The
    // folder must come without a trailing slash, or parent_path() would only strip the slash.
    paths.push_back(programFolder.parent_path() / "share" / "zivo" / "google_oauth.json");
    paths.push_back(programFolder.parent_path() / "config" / "google_oauth.json");
    paths.push_back(programFolder / "google_oauth.json");
    return paths;
}

std::optional<OauthClient> parseGoogleClient(std::string_view fileText) {
    const auto parsed = text::parseJson(fileText);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const json& client = parsed->contains("installed") ? (*parsed)["installed"] : *parsed;
    if (!client.is_object()) return std::nullopt;
    const auto id = text::stringMember(client, "client_id");
    const auto secretMember = client.find("client_secret");
    // A missing secret and a null one both mean a public client; a secret of another type, such as
    // a number, makes the whole file unusable.
    const bool noSecret = secretMember == client.end() || secretMember->is_null();
    if (!id || (!noSecret && !secretMember->is_string())) return std::nullopt;

    static const text::Regex idPattern(R"([A-Za-z0-9_.-]{8,200}\.apps\.googleusercontent\.com)");
    const std::string clientId = text::strip(*id);
    const std::string secret = noSecret ? "" : text::strip(secretMember->get<std::string>());
    if (!idPattern.fullMatch(clientId)) return std::nullopt;
    if (text::length(secret) > 200 || text::split(secret).size() > 1) return std::nullopt;
    if (isTemplate(clientId) || isTemplate(secret)) return std::nullopt;
    return OauthClient{clientId, secret, "builtin"};
}

std::optional<OauthClient> loadGoogleClient(const std::vector<std::filesystem::path>& paths) {
    for (const auto& path : paths) {
        std::ifstream file(path, std::ios::binary);
        if (!file) continue;
        std::ostringstream content;
        content << file.rdbuf();
        // A file without a usable client does not end the search, so a leftover template does not
        // hide a good file later in the list.
        if (auto client = parseGoogleClient(content.str())) return client;
    }
    return std::nullopt;
}

OauthClient googleClient(store::Database& db, SecretStore& secrets, const std::optional<OauthClient>& builtin,
                         std::string_view which) {
    // A client asked for by name never falls back to the other one, even when it is empty; only an
    // unnamed choice does.
    if (which == "builtin") return builtin.value_or(OauthClient{});
    OauthClient custom = customClient(db, secrets);
    if (which == "custom" || !custom.id.empty()) return custom;
    return builtin.value_or(OauthClient{});
}

}  // namespace zivo::mail
