/*
 * Turns a JSON value into normalised due text or refuses it. validDue settles null, non-text and
 * blank values first, then hands the trimmed text to parseLocal. That walks left to right with
 * digits and expect, which share one position, and checks ranges only after the whole text has
 * been read. A parsed time goes on to formatDue, and a failed parse becomes a Refusal.
 */
#include "backend/tasks/valid_due.h"

#include "backend/shell/failures.h"
#include "backend/tasks/local_time.h"

#include <cctype>
#include <chrono>
#include <string_view>

namespace zivo::tasks {
namespace {

constexpr const char* kNotText = "due must be text";
constexpr const char* kBadForm = "Use a due time like 2026-10-16T17:00.";

std::string_view trimmed(std::string_view text) {
    // The cast is needed because std::isspace is undefined for negative values, which bytes of
    // non-ASCII text have where char is signed.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Reads `count` digits at `at`, advancing it.
std::optional<int> digits(std::string_view text, size_t& at, size_t count) {
    // Checked before any read, so the loop stays inside the text. On failure `at` keeps its old
    // value.
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    at += count;
    return value;
}

bool expect(std::string_view text, size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

// Date and time as ISO 8601 local text: "YYYY-MM-DD", "T" or a blank, "HH:MM",
// then optionally ":SS" and a fraction. No zone: due times are wall-clock times.
std::optional<LocalTime> parseLocal(std::string_view text) {
    size_t at = 0;
    const auto year = digits(text, at, 4);
    if (!year || !expect(text, at, '-')) return std::nullopt;
    const auto month = digits(text, at, 2);
    if (!month || !expect(text, at, '-')) return std::nullopt;
    const auto day = digits(text, at, 2);
    if (!day) return std::nullopt;
    if (at >= text.size() || (text[at] != 'T' && text[at] != ' ')) return std::nullopt;
    ++at;
    const auto hour = digits(text, at, 2);
    if (!hour || !expect(text, at, ':')) return std::nullopt;
    const auto minute = digits(text, at, 2);
    if (!minute) return std::nullopt;
    int second = 0;
    // The text may end after the minutes, which leaves second at 0. Anything further must begin
    // with a colon, so the offset in 17:00+02:00 fails here.
    if (at < text.size()) {
        if (!expect(text, at, ':')) return std::nullopt;
        const auto secs = digits(text, at, 2);
        if (!secs) return std::nullopt;
        second = *secs;
        if (at < text.size()) {
            // A dot needs at least one digit after it, so "17:00:00." is refused. The fraction's
            // digits are checked but not kept.
            if (!expect(text, at, '.') || at == text.size()) return std::nullopt;
            while (at < text.size()) {
                if (!digits(text, at, 1)) return std::nullopt;
            }
        }
    }
    const std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    // Up to here only the shape is known to be right. date.ok() refuses days missing from the
    // calendar, such as 2026-02-29, and the limits refuse 24:00 and 17:60.
    if (!date.ok() || *hour > 23 || *minute > 59 || second > 59) return std::nullopt;
    return makeLocalTime(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day), *hour, *minute, second);
}

}  // namespace

std::optional<std::string> validDue(const nlohmann::json& value) {
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) throw shell::Refusal::unacceptable(kNotText);
    const std::string_view text = trimmed(value.get_ref<const std::string&>());
    if (text.empty()) return std::nullopt;
    const auto when = parseLocal(text);
    if (!when) throw shell::Refusal::unacceptable(kBadForm);
    return formatDue(*when);
}

}  // namespace zivo::tasks
