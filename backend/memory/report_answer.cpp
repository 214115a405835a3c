/*
 * Turns the model's raw output into items whose fields have known types and limits. readAnswer
 * parses the text and passes the entries of `items` to cleanItem one by one. An entry without a
 * known kind or any text is dropped, while a bad value in another field costs just that field.
 * Dates go through readDue, which rebuilds them in one of two fixed forms.
 */
#include "backend/memory/report_answer.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "backend/shell/request_fields.h"
#include "backend/text/json.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::memory {
namespace {

constexpr std::array<std::string_view, 6> kKinds{"task", "decision", "promise", "date", "idea", "info"};
constexpr std::array<std::string_view, 3> kLevels{"high", "medium", "low"};
constexpr std::size_t kMaxItemText = 160;
constexpr std::size_t kMaxWho = 60;
// Exactly the length of "2024-05-06T14:30:15+02:00", a date-time with seconds and a full zone.
constexpr std::size_t kMaxDueInput = 25;

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& set, const nlohmann::json& value) {
    // The type check comes first because get<std::string>() throws on a value that is not a
    // string.
    return value.is_string() && std::find(set.begin(), set.end(), value.get<std::string>()) != set.end();
}

// Reads `count` digits at `at`; none when any is not a digit.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    // A success therefore proves that the text reaches `at + count`, which readDue relies on
    // before it indexes.
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool validDate(int year, int month, int day) {
    // February has 29 here; the return below takes that day back outside leap years, so 2023-02-29
    // fails and 2024-02-29 passes.
    static constexpr std::array<int, 12> kDays{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[static_cast<std::size_t>(month - 1)]) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return !(month == 2 && day == 29 && !leap) && year >= 1;
}

// "Z", "+HH", "+HH:MM" or "+HHMM" (and "-"), the whole rest of the text.
bool isZone(std::string_view rest) {
    if (rest == "Z" || rest == "z") return true;
    if (rest.empty() || (rest[0] != '+' && rest[0] != '-')) return false;
    rest.remove_prefix(1);
    if (!digits(rest, 0, 2) || *digits(rest, 0, 2) > 23) return false;
    if (rest.size() == 2) return true;
    // For "+05:30" the minutes start at 3 of "05:30", for "+0530" at 2 of "0530". The size test
    // then leaves no room for trailing text.
    const std::size_t at = rest[2] == ':' ? 3 : 2;
    return rest.size() == at + 2 && digits(rest, at, 2) && *digits(rest, at, 2) <= 59;
}

std::string collapsedCut(const std::string& text, std::size_t count) {
    return text::strip(text::cut(text::collapseSpaces(text), count));
}

std::string firstWords(const std::string& quote) {
    auto words = text::split(quote);
    if (words.size() > kQuoteWords) words.resize(kQuoteWords);
    return text::join(words, " ");
}

}  // namespace

std::optional<std::string> readDue(std::string_view text) {
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    // The day's digits end at byte 10, so once all three numbers are read, text[4] and text[7]
    // exist; the order of the conditions matters.
    if (!year || !month || !day || text[4] != '-' || text[7] != '-' || !validDate(*year, *month, *day)) {
        return std::nullopt;
    }
    const std::string date(text.substr(0, 10));
    if (text.size() == 10) return date;
    if (text[10] != 'T' && text[10] != 't' && text[10] != ' ') return std::nullopt;
    const auto hour = digits(text, 11, 2);
    if (!hour || *hour > 23) return std::nullopt;
    int minute = 0;
    // First byte after the hour. Minutes, seconds and a fraction each move `at` on, so what is
    // left at the end must be a zone: "T14" gives 14:00 and "T14:30:15.5Z" gives 14:30.
    std::size_t at = 13;
    if (at < text.size() && text[at] == ':') {
        const auto m = digits(text, at + 1, 2);
        if (!m || *m > 59) return std::nullopt;
        minute = *m;
        at += 3;
        if (at < text.size() && text[at] == ':') {
            const auto s = digits(text, at + 1, 2);
            if (!s || *s > 59) return std::nullopt;
            at += 3;
            if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
                std::size_t end = at + 1;
                while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
                if (end == at + 1) return std::nullopt;
                at = end;
            }
        }
    }
    if (at < text.size() && !isZone(text.substr(at))) return std::nullopt;
    char out[32];
    std::snprintf(out, sizeof out, "%sT%02d:%02d", date.c_str(), *hour, minute);
    return std::string(out);
}

std::optional<AnsweredItem> cleanItem(const nlohmann::json& item, const std::set<std::int64_t>& batchIds) {
    // value() throws on anything but an object, so is_object() has to be tested first. Passing
    // oneOf also proves that "kind" exists, which the const item["kind"] below needs.
    if (!item.is_object() || !oneOf(kKinds, item.value("kind", nlohmann::json()))) return std::nullopt;
    const nlohmann::json text = item.value("text", nlohmann::json());
    AnsweredItem out;
    out.kind = item["kind"].get<std::string>();
    out.text = text.is_string() ? collapsedCut(text.get<std::string>(), kMaxItemText) : "";
    if (out.text.empty()) return std::nullopt;

    const nlohmann::json sources = item.value("source_segment_ids", nlohmann::json());
    if (sources.is_array()) {
        for (const auto& value : sources) {
            const auto id = shell::integerValue(value);
            // An id outside the batch is dropped without losing the item, so `sources` may end up
            // empty.
            if (id && batchIds.count(*id)) out.sources.push_back(*id);
        }
    }
    const nlohmann::json who = item.value("who", nlohmann::json());
    if (who.is_string()) {
        std::string name = collapsedCut(who.get<std::string>(), kMaxWho);
        if (!name.empty()) out.who = std::move(name);
    }
    const nlohmann::json due = item.value("due", nlohmann::json());
    // Strips before the cut so that leading spaces do not use up the limit. An unreadable date
    // leaves `due` unset and the item stays.
    if (due.is_string()) out.due = readDue(text::strip(text::cut(text::strip(due.get<std::string>()), kMaxDueInput)));
    const nlohmann::json importance = item.value("importance", nlohmann::json());
    out.importance = oneOf(kLevels, importance) ? importance.get<std::string>() : "medium";
    const nlohmann::json quote = item.value("quote", nlohmann::json());
    if (quote.is_string()) {
        out.quote = firstWords(text::strip(text::strip(quote.get<std::string>()), "\"\u201c\u201d"));
    }
    // Not checked against the earlier items here; mergeItems tests the range.
    out.sameAs = shell::integerValue(item.value("same_as", nlohmann::json()));
    return out;
}

std::optional<std::vector<AnsweredItem>> readAnswer(std::string_view outputText,
                                                    const std::set<std::int64_t>& batchIds) {
    std::vector<AnsweredItem> items;
    // Blank output is a valid answer with no items, unlike text that fails to parse, which gives
    // nullopt. JSON of another shape also ends as an empty list.
    if (text::strip(outputText).empty()) return items;
    const auto answer = text::parseJson(outputText);
    if (!answer) return std::nullopt;
    const nlohmann::json list = answer->is_object() ? answer->value("items", nlohmann::json()) : nlohmann::json();
    if (!list.is_array()) return items;
    for (const auto& entry : list) {
        if (auto item = cleanItem(entry, batchIds)) items.push_back(std::move(*item));
    }
    return items;
}

}  // namespace zivo::memory
