/*
 * Turns one JSON item into a message record. Each member is read tolerantly: a missing or wrongly
 * typed value falls back to a default instead of failing the item. The sender is split into name
 * and address, the raw header block is unfolded and reduced to the headers used for sorting, and
 * the message id is encoded into a link.
 */
#include "backend/mail/message/apple_mail.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <vector>

#include "backend/mail/message/form_encoding.h"
#include "backend/text/case_mapping.h"
#include "backend/text/json.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

std::string textMember(const json& item, const char* key) {
    return text::stringMember(item, key).value_or("");
}

// Folded lines (starting with a blank) continue the header above them.
std::map<std::string, std::string> sortingHeaders(const std::string& block) {
    // Unwanted headers are collected too, so a line folded under one of them is not appended to
    // the wanted header before it.
    std::vector<std::pair<std::string, std::string>> headers;
    std::size_t start = 0;
    // The last line may lack a newline: end is then the block's size and start moves one past it,
    // which ends the loop.
    while (start <= block.size()) {
        std::size_t end = block.find('\n', start);
        if (end == std::string::npos) end = block.size();
        std::string line = block.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        if (line.empty()) continue;
        if ((line[0] == ' ' || line[0] == '\t') && !headers.empty()) {
            headers.back().second += " " + text::strip(line);
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        headers.emplace_back(text::lower(text::strip(line.substr(0, colon))), text::strip(line.substr(colon + 1)));
    }
    // When a header repeats, emplace keeps the first non-empty value; an empty one is skipped and
    // does not block a later one.
    std::map<std::string, std::string> kept;
    for (const auto& [name, value] : headers) {
        const bool wanted =
            std::find(kSortingHeaders.begin(), kSortingHeaders.end(), std::string_view(name)) != kSortingHeaders.end();
        if (wanted && !value.empty()) kept.emplace(name, value);
    }
    return kept;
}

}  // namespace

Address parseAddress(const std::string& raw) {
    const std::string trimmed = text::strip(raw);
    // The last "<" opens the address, so a display name may itself contain one.
    const auto open = trimmed.rfind('<');
    const auto close = open == std::string::npos ? std::string::npos : trimmed.find('>', open);
    if (close != std::string::npos) {
        // Blanks go before the quotes, since the text before "<" usually ends in a space that
        // would hide the closing quote.
        return {text::strip(text::strip(trimmed.substr(0, open)), "\""),
                text::lower(text::strip(trimmed.substr(open + 1, close - open - 1)))};
    }
    if (trimmed.find('@') != std::string::npos) return {"", text::lower(trimmed)};
    return {text::strip(trimmed, "\""), ""};
}

MessageRecord parseApple(const json& item, double now) {
    MessageRecord message;
    message.id = textMember(item, "id");
    const Address sender = parseAddress(textMember(item, "sender"));
    message.fromName = sender.name;
    message.fromEmail = sender.email;
    if (const auto to = item.find("to"); to != item.end() && to->is_array()) {
        for (const auto& address : *to) {
            // The limit counts kept recipients, so entries that are not strings use up no place.
            if (message.to.size() == 20) break;
            if (address.is_string()) message.to.push_back(text::lower(text::strip(address.get<std::string>())));
        }
    }
    message.subject = text::cut(text::collapseSpaces(textMember(item, "subject")), 300);
    const auto date = item.find("date");
    message.date = date != item.end() && date->is_number() && date->get<double>() != 0 ? date->get<double>() : now;
    message.snippet = text::cut(text::collapseSpaces(textMember(item, "snippet")), 600);
    const auto read = item.find("read");
    // Only a boolean true marks the message as read; a missing value, "yes" or 1 leaves it unread.
    message.unread = !(read != item.end() && read->is_boolean() && read->get<bool>());
    message.headers = sortingHeaders(textMember(item, "headers"));
    // The id goes into a link the host opens, so nothing in it may end the
    // message part of the link or add to it.
    message.link = "message://%3c" + percentEncode(text::strip(message.id, "<>"), "@") + "%3e";
    message.me = text::lower(text::strip(textMember(item, "me")));
    return message;
}

}  // namespace zivo::mail
