/*
 * Fetches the new inbox mail of Gmail and Outlook accounts over their web APIs. A fetch asks the
 * shared OauthAccounts for an access token, lists recent messages, drops the ids the caller
 * already knows and hands the rest to parseGmail or parseGraph. Gmail's listing is used for ids
 * alone, so each new message costs one more request; Outlook's listing already carries the wanted
 * fields. The providers keep no record of what they fetched, so skipping old mail rests on the
 * known set.
 */
#include "backend/mail/providers/oauth_mail_providers.h"

#include <chrono>

#include "backend/mail/providers/provider_messages.h"
#include "backend/mail/providers/wall_clock.h"
#include "backend/text/json.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

// The result refers into the answer, or to a static empty list, so the answer must outlive it. An
// answer that is no object, or a member that is missing or no array, counts as an empty list.
const json& listIn(const json& answer, const char* key) {
    static const json empty = json::array();
    if (!answer.is_object()) return empty;
    const auto found = answer.find(key);
    return found != answer.end() && found->is_array() ? *found : empty;
}

// The ids of the listing's first new messages, at most kNewPerFetch.
std::vector<std::string> newIds(const json& listing, const std::set<std::string>& known) {
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const auto& item : listing) {
        // The limit counts ids kept, not items looked at: if the first 20 of 25 are known, the
        // last 5 are still reached.
        if (ids.size() == kNewPerFetch) break;
        const std::string id = text::stringMember(item, "id").value_or("");
        // The insert comes last, so that seen takes in new ids alone; it fails for an id listed
        // twice.
        if (id.empty() || known.count(id) || !seen.insert(id).second) continue;
        ids.push_back(id);
    }
    return ids;
}

class OauthProviderBase : public MailProvider {
public:
    explicit OauthProviderBase(std::shared_ptr<OauthAccounts> oauth) : oauth_(std::move(oauth)) {}
    void forget(const std::string& accountId) override { oauth_->forget(accountId); }

protected:
    json get(const std::string& url, const std::string& token) {
        return oauth_->call({"GET", url, token, std::nullopt, std::nullopt});
    }

    std::shared_ptr<OauthAccounts> oauth_;
};

class GmailProvider : public OauthProviderBase {
public:
    using OauthProviderBase::OauthProviderBase;

    FetchResult fetch(store::Database& db, const AccountRow& account, const std::set<std::string>& known) override {
        const std::string token = oauth_->accessToken(db, account);
        const auto& gmail = oauth_->addresses().gmail;
        const json listing =
            get(gmail.url("/gmail/v1/users/me/messages?" +
                          formEncode({{"q", "in:inbox newer_than:2d"}, {"maxResults", std::to_string(kListingSize)}})),
                token);
        FormFields detail{{"format", "metadata"}};
        for (const char* header : {"From", "To", "Cc", "Subject", "Date", "List-Unsubscribe", "Precedence", "List-Id",
                                   "Auto-Submitted", "In-Reply-To", "References", "Message-ID"}) {
            // The same key is repeated once per header name, which works because the fields are a
            // list of pairs and not a map.
            detail.emplace_back("metadataHeaders", header);
        }
        FetchResult result;
        for (const auto& id : newIds(listIn(listing, "messages"), known)) {
            const json message =
                get(gmail.url("/gmail/v1/users/me/messages/" + pathSegment(id) + "?" + formEncode(detail)), token);
            MessageRecord record = parseGmail(message, account.email, nowSeconds());
            // Keeps the record under the id that was listed, which is the one compared with the
            // known set.
            if (record.id.empty()) record.id = id;
            result.messages.push_back(std::move(record));
        }
        return result;
    }
};

class OutlookProvider : public OauthProviderBase {
public:
    using OauthProviderBase::OauthProviderBase;

    FetchResult fetch(store::Database& db, const AccountRow& account, const std::set<std::string>& known) override {
        const std::string token = oauth_->accessToken(db, account);
        const FormFields query{
            {"$top", std::to_string(kListingSize)},
            {"$orderby", "receivedDateTime desc"},
            {"$select",
             "id,conversationId,subject,bodyPreview,from,toRecipients,ccRecipients,receivedDateTime,isRead,"
             "inferenceClassification,webLink,categories,internetMessageHeaders"}};
        const json listing =
            get(oauth_->addresses().graph.url("/v1.0/me/mailFolders/inbox/messages?" + formEncode(query)), token);
        // This refers into the listing, which therefore has to stay a named variable until the
        // loop ends.
        const json& messages = listIn(listing, "value");
        const std::vector<std::string> ids = newIds(messages, known);
        std::set<std::string> wanted(ids.begin(), ids.end());
        FetchResult result;
        for (const auto& message : messages) {
            const std::string id = text::stringMember(message, "id").value_or("");
            // Erasing gives 1 the first time and 0 after that, so a message listed twice is taken
            // once. Walking the listing instead of the ids keeps its order, newest first.
            if (wanted.erase(id) == 0) continue;
            result.messages.push_back(parseGraph(message, account.email, nowSeconds()));
        }
        return result;
    }
};

}  // namespace

std::shared_ptr<MailProvider> gmailProvider(std::shared_ptr<OauthAccounts> oauth) {
    return std::make_shared<GmailProvider>(std::move(oauth));
}

std::shared_ptr<MailProvider> outlookProvider(std::shared_ptr<OauthAccounts> oauth) {
    return std::make_shared<OutlookProvider>(std::move(oauth));
}

}  // namespace zivo::mail
