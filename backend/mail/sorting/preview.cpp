/*
 * Classifies a few sample messages given as JSON and answers how each would be sorted. Each sample
 * becomes a MessageRecord, either through parseApple or through recordFromJson, and all go through
 * classifyMessages together. The samples are not stored here, but those the model answers for
 * count against the day's cap like other mail.
 */
#include "backend/mail/sorting/preview.h"

#include "backend/mail/message/apple_mail.h"
#include "backend/mail/message/plain_text.h"
#include "backend/mail/sorting/model_sorter.h"
#include "backend/shell/failures.h"
#include "backend/text/case_mapping.h"
#include "backend/text/json.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxSamples = 20;

std::string textMember(const json& item, const char* key) {
    return text::stringMember(item, key).value_or("");
}

// A missing member or one that is not an array gives an empty list, and entries that are not
// strings are skipped. Addresses are stripped and lowercased; categories keep their spelling.
std::vector<std::string> textList(const json& item, const char* key, bool lowerCase) {
    std::vector<std::string> list;
    const auto found = item.find(key);
    if (found == item.end() || !found->is_array()) return list;
    for (const auto& value : *found) {
        if (!value.is_string()) continue;
        const auto& entry = value.get_ref<const std::string&>();
        list.push_back(lowerCase ? text::lower(text::strip(entry)) : entry);
    }
    return list;
}

}  // namespace

// Tolerates incomplete samples: a missing or mistyped member leaves an empty or default value
// instead of failing the request.
MessageRecord recordFromJson(const json& item) {
    MessageRecord message;
    message.id = textMember(item, "id");
    message.fromName = textMember(item, "from_name");
    message.fromEmail = text::lower(text::strip(textMember(item, "from_email")));
    message.to = textList(item, "to", true);
    message.subject = text::cut(textMember(item, "subject"), 300);
    const auto date = item.find("date");
    if (date != item.end() && date->is_number()) message.date = date->get<double>();
    message.snippet = plainText(textMember(item, "snippet"), 600);
    const auto unread = item.find("unread");
    // Only a real true counts as unread; a missing member, 1 or "true" gives false.
    message.unread = unread != item.end() && unread->is_boolean() && unread->get<bool>();
    message.categories = textList(item, "categories", false);
    if (const auto headers = item.find("headers"); headers != item.end() && headers->is_object()) {
        for (const auto& [name, value] : headers->items()) {
            // Names are lowercased, so "List-Id" is stored as "list-id". Names differing only in
            // case share one entry, and the last one visited wins.
            if (value.is_string() && !value.get<std::string>().empty())
                message.headers[text::lower(name)] = value.get<std::string>();
        }
    }
    message.link = textMember(item, "link");
    message.me = text::lower(text::strip(textMember(item, "me")));
    return message;
}

json classifyPreview(store::Database& db, const json& messages, ModelSorter* sorter, const std::string& today,
                     double now) {
    // The limit applies to the array as sent, before entries that are not objects are dropped.
    if (!messages.is_array() || messages.empty() || messages.size() > kMaxSamples) {
        throw shell::Refusal::unacceptable("Send 1 to 20 messages");
    }
    std::vector<MessageRecord> records;
    for (const auto& item : messages) {
        if (!item.is_object()) continue;
        // A "sender" member marks the Apple Mail form; without it the record's own field names are
        // expected.
        records.push_back(item.contains("sender") ? parseApple(item, now) : recordFromJson(item));
    }
    const std::vector<Classification> sorted = classifyMessages(db, records, sorter, today);
    json results = json::array();
    // Results follow the records, not the input positions: three entries of which one is a plain
    // string give two results.
    for (std::size_t i = 0; i < records.size(); ++i) {
        results.push_back(json{{"subject", records[i].subject},
                               {"label", sorted[i].label},
                               {"reason", sorted[i].reason},
                               {"source", sorted[i].source},
                               {"summary", sorted[i].summary}});
    }
    return json{{"results", results}};
}

}  // namespace zivo::mail
