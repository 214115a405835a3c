/*
 * Runs PCRE2 patterns over UTF-8 text and copies the results into Match objects. The Regex
 * constructor compiles a pattern and gathers its group names into a CompiledPattern, which the
 * Regex and its matches then share. Each public matching call passes its subject through validView
 * and goes on to run for a single attempt or to matchesIn for a sequence; findAll, substitute and
 * split build on the latter. A repaired subject lives in a local string of the caller, which must
 * last as long as the view into it.
 */
#include "backend/text/regex.h"

// Must stand before the include: pcre2.h uses it to map names such as pcre2_compile to their 8-bit
// versions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

#include "backend/text/utf8.h"

namespace zivo::text {

// Owns the PCRE2 code, so copying is deleted: a second copy would free it twice. pcre2_code_free
// accepts null, which covers destruction after a failed compile.
struct CompiledPattern {
    std::string pattern;
    pcre2_code* code = nullptr;
    std::size_t captureCount = 0;
    std::vector<std::pair<std::string, std::size_t>> names;

    CompiledPattern() = default;
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;
    ~CompiledPattern() { pcre2_code_free(code); }
};

namespace {

struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// Matching needs valid UTF-8; repaired text is kept alive in `storage`.
std::string_view validView(std::string_view subject, std::string& storage) {
    if (isValidUtf8(subject)) return subject;
    storage = sanitizeUtf8(subject);
    return storage;
}

// Moves past one byte and then past continuation bytes (10xxxxxx), so from the start of a two-byte
// "é" it advances by 2. The caller must pass a position before the end.
std::size_t nextCodePoint(std::string_view s, std::size_t pos) {
    ++pos;
    while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
    return pos;
}

}  // namespace

Regex::Regex(std::string_view pattern, unsigned flags) {
    auto compiled = std::make_shared<CompiledPattern>();
    compiled->pattern.assign(pattern);
    uint32_t options = PCRE2_UTF | PCRE2_UCP;
    if (flags & IgnoreCase) options |= PCRE2_CASELESS;
    if (flags & DotAll) options |= PCRE2_DOTALL;
    if (flags & Multiline) options |= PCRE2_MULTILINE;
    int error = 0;
    PCRE2_SIZE offset = 0;
    compiled->code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset, nullptr);
    if (compiled->code == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw std::invalid_argument("regex " + compiled->pattern + " at " + std::to_string(offset) + ": " +
                                    reinterpret_cast<const char*>(message));
    }
    // JIT is only a speed-up; without it the interpreter gives the same results.
    pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE);

    uint32_t captures = 0;
    pcre2_pattern_info(compiled->code, PCRE2_INFO_CAPTURECOUNT, &captures);
    compiled->captureCount = captures;
    uint32_t nameCount = 0;
    uint32_t entrySize = 0;
    PCRE2_SPTR table = nullptr;
    pcre2_pattern_info(compiled->code, PCRE2_INFO_NAMECOUNT, &nameCount);
    pcre2_pattern_info(compiled->code, PCRE2_INFO_NAMEENTRYSIZE, &entrySize);
    pcre2_pattern_info(compiled->code, PCRE2_INFO_NAMETABLE, &table);
    for (uint32_t i = 0; i < nameCount; ++i) {
        PCRE2_SPTR entry = table + static_cast<std::size_t>(i) * entrySize;
        // A table entry starts with the group number in two bytes, high byte first, followed by
        // the zero-terminated name: bytes 0 and 3, then "day", name group 3.
        const std::size_t number = (static_cast<std::size_t>(entry[0]) << 8) | entry[1];
        compiled->names.emplace_back(reinterpret_cast<const char*>(entry + 2), number);
    }
    compiled_ = std::move(compiled);
}

const std::string& Regex::pattern() const {
    return compiled_->pattern;
}

std::optional<Match> Regex::run(std::string_view s, std::size_t start, unsigned options) const {
    // A start equal to the size is allowed, since an empty match can still be found at the end.
    if (start > s.size()) return std::nullopt;
    // Match data is created for each call, so concurrent calls on one Regex share no mutable
    // state.
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(compiled_->code, nullptr));
    if (!data) return std::nullopt;
    const int rc = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), start, options,
                               data.get(), nullptr);
    // No match, and also resource limits hit on pathological input: both mean
    // "this phrase does not apply".
    if (rc <= 0) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    Match match;
    match.compiled_ = compiled_;
    for (std::size_t i = 0; i <= compiled_->captureCount; ++i) {
        const PCRE2_SIZE b = ovector[2 * i];
        const PCRE2_SIZE e = ovector[2 * i + 1];
        // rc is one more than the highest group that was set. For (a)|(b)|(c) on "b" it is 3:
        // group 1 holds PCRE2_UNSET and group 3 lies beyond rc. The b <= e test keeps substr in
        // order, as \K inside a look-ahead can put the start after the end.
        if (i < static_cast<std::size_t>(rc) && b != PCRE2_UNSET && b <= e) {
            match.groups_.emplace_back(std::string(s.substr(b, e - b)));
            match.spans_.emplace_back(b, e);
        } else {
            // Unset groups still get an entry, so that an index into groups_ and spans_ equals the
            // group number.
            match.groups_.emplace_back(std::nullopt);
            match.spans_.emplace_back(std::string::npos, std::string::npos);
        }
    }
    return match;
}

std::optional<Match> Regex::fullMatch(std::string_view subject) const {
    std::string storage;
    return run(validView(subject, storage), 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED);
}

std::optional<Match> Regex::matchAtStart(std::string_view subject) const {
    std::string storage;
    return run(validView(subject, storage), 0, PCRE2_ANCHORED);
}

std::optional<Match> Regex::search(std::string_view subject, std::size_t start) const {
    std::string storage;
    // A `start` inside a multi-byte character makes PCRE2 return an error, which run reports as no
    // match.
    return run(validView(subject, storage), start, 0);
}

// After an empty match the next try must not be empty at the same place;
// failing that, the search moves on one character (so "x*" on "abxd" finds
// "", "", "x", "", "").
std::vector<Match> Regex::matchesIn(std::string_view s, std::size_t limit) const {
    std::vector<Match> out;
    std::size_t pos = 0;
    bool lastEmpty = false;
    while (pos <= s.size() && (limit == 0 || out.size() < limit)) {
        // For "x*" on "abxd" the empty match at 0 makes the next try anchored and non-empty; it
        // fails and pos becomes 1. The same happens there, then "x" is found at 2 to 3, and empty
        // matches follow at 3 and 4.
        auto m = run(s, pos, lastEmpty ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0u);
        if (!m) {
            // A miss in a plain search means nothing is left. Only a miss of the restricted retry
            // moves on, and not at the end of the text.
            if (!lastEmpty || pos >= s.size()) break;
            pos = nextCodePoint(s, pos);
            lastEmpty = false;
            continue;
        }
        lastEmpty = m->begin() == m->end();
        pos = m->end();
        out.push_back(std::move(*m));
    }
    return out;
}

std::vector<Match> Regex::findAll(std::string_view subject) const {
    std::string storage;
    return matchesIn(validView(subject, storage), 0);
}

std::string Regex::substitute(std::string_view subject, const std::function<std::string(const Match&)>& replace,
                              std::size_t count) const {
    std::string storage;
    const std::string_view s = validView(subject, storage);
    std::string out;
    std::size_t copied = 0;
    for (const Match& m : matchesIn(s, count)) {
        // Match offsets refer to `s`, so the text between matches must be cut from `s` and not
        // from `subject`, which may differ after repair.
        out.append(s.substr(copied, m.begin() - copied));
        out.append(replace(m));
        copied = m.end();
    }
    // Copies what follows the last match, or the whole text when there was none. Matches beyond
    // `count` stay unchanged in this part.
    out.append(s.substr(copied));
    return out;
}

std::string Regex::substitute(std::string_view subject, std::string_view replacement, std::size_t count) const {
    return substitute(
        subject,
        [&](const Match& m) {
            std::string out;
            for (std::size_t i = 0; i < replacement.size(); ++i) {
                const char c = replacement[i];
                // A dollar that ends the replacement has nothing to refer to and is kept as text.
                if (c != '$' || i + 1 >= replacement.size()) {
                    out.push_back(c);
                    continue;
                }
                const char next = replacement[i + 1];
                if (next == '$') {
                    out.push_back('$');
                    ++i;
                } else if (next >= '0' && next <= '9') {
                    std::size_t j = i + 1;
                    std::size_t number = 0;
                    // All digits that follow belong to the number: $10 means group 10, and ${1}0
                    // is the way to write group 1 followed by a zero.
                    while (j < replacement.size() && replacement[j] >= '0' && replacement[j] <= '9') {
                        number = number * 10 + static_cast<std::size_t>(replacement[j] - '0');
                        ++j;
                    }
                    if (number <= m.groupCount()) out.append(m.str(number));
                    // The loop's own ++i steps past the last digit: for "$12" at i = 0, j stops at
                    // 3 and i becomes 2.
                    i = j - 1;
                } else if (next == '{') {
                    const std::size_t close = replacement.find('}', i + 2);
                    if (close == std::string_view::npos) {
                        // Without a closing brace only the dollar is written here, and the rest
                        // follows as ordinary characters.
                        out.push_back(c);
                        continue;
                    }
                    const std::string_view ref = replacement.substr(i + 2, close - i - 2);
                    bool numeric = !ref.empty();
                    std::size_t number = 0;
                    for (char d : ref) {
                        if (d < '0' || d > '9')
                            numeric = false;
                        else
                            number = number * 10 + static_cast<std::size_t>(d - '0');
                    }
                    // Digits alone select a group by number. Other text is looked up as a name,
                    // and an unknown name adds nothing.
                    if (numeric) {
                        if (number <= m.groupCount()) out.append(m.str(number));
                    } else {
                        out.append(m.str(ref));
                    }
                    i = close;
                } else {
                    out.push_back(c);
                }
            }
            return out;
        },
        count);
}

std::vector<std::string> Regex::split(std::string_view subject) const {
    std::string storage;
    const std::string_view s = validView(subject, storage);
    std::vector<std::string> parts;
    std::size_t copied = 0;
    // A match at either edge leaves an empty part there: ",a" split at "," gives "" and "a".
    // Without a match the whole subject is the only part.
    for (const Match& m : matchesIn(s, 0)) {
        parts.emplace_back(s.substr(copied, m.begin() - copied));
        copied = m.end();
    }
    parts.emplace_back(s.substr(copied));
    return parts;
}

std::string Regex::escape(std::string_view text) {
    static constexpr std::string_view kSpecial = "\\^$.|?*+()[]{}-#/";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // PCRE2 reads a backslash before ASCII punctuation as that literal character, so "a.b"
        // becomes "a\.b" and matches only itself.
        if (kSpecial.find(c) != std::string_view::npos) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::optional<std::size_t> Match::indexOf(std::string_view name) const {
    // A default-constructed Match has no pattern and therefore no names.
    if (!compiled_) return std::nullopt;
    for (const auto& [groupName, number] : compiled_->names) {
        if (groupName == name) return number;
    }
    return std::nullopt;
}

// A group that matched empty text counts as matched, a difference that str does not show.
bool Match::matched(std::size_t index) const {
    return index < groups_.size() && groups_[index].has_value();
}

bool Match::matched(std::string_view name) const {
    const auto index = indexOf(name);
    return index && matched(*index);
}

const std::optional<std::string>& Match::group(std::size_t index) const {
    // Gives out-of-range indexes something to return by reference that outlives the call.
    static const std::optional<std::string> kUnset;
    return index < groups_.size() ? groups_[index] : kUnset;
}

std::string Match::str(std::size_t index) const {
    return group(index).value_or(std::string());
}

std::string Match::str(std::string_view name) const {
    const auto index = indexOf(name);
    return index ? str(*index) : std::string();
}

std::size_t Match::begin(std::size_t index) const {
    return index < spans_.size() ? spans_[index].first : std::string::npos;
}

std::size_t Match::end(std::size_t index) const {
    return index < spans_.size() ? spans_[index].second : std::string::npos;
}

}  // namespace zivo::text
