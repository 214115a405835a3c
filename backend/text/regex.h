#pragma once
// A thin wrapper over PCRE2 for the backend's phrase patterns.
//
// Every pattern is compiled once (patterns are static: keep a Regex in a
// function-local static or a member) in UTF mode with Unicode properties, so
// \w, \d, \s and \b know letters beyond ASCII and look-behind works.
// Matching is thread-safe: a Regex is read-only after construction.
//
// Subjects that are not valid UTF-8 are matched as if each bad byte were
// U+FFFD; offsets and groups then refer to that repaired text.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::text {

struct CompiledPattern;

// One match: group 0 is the whole match. Groups are copies, so a Match
// outlives its subject.
class Match {
public:
    std::size_t groupCount() const { return groups_.size() - 1; }
    bool matched(std::size_t index) const;
    bool matched(std::string_view name) const;
    // The group's text; empty when it did not take part.
    std::string str(std::size_t index = 0) const;
    std::string str(std::string_view name) const;
    const std::optional<std::string>& group(std::size_t index) const;
    // Byte offsets of the group in the (repaired) subject; npos when unset.
    std::size_t begin(std::size_t index = 0) const;
    std::size_t end(std::size_t index = 0) const;

private:
    friend class Regex;
    std::optional<std::size_t> indexOf(std::string_view name) const;
    std::vector<std::optional<std::string>> groups_;
    std::vector<std::pair<std::size_t, std::size_t>> spans_;
    std::shared_ptr<const CompiledPattern> compiled_;
};

class Regex {
public:
    enum Flag : unsigned {
        None = 0,
        IgnoreCase = 1u << 0,
        DotAll = 1u << 1,     // "." also matches line breaks
        Multiline = 1u << 2,  // ^ and $ at every line
        // Requests as users say or type them: any case, and typed text may span lines.
        Phrase = IgnoreCase | DotAll,
    };

    // Throws std::invalid_argument naming the pattern and PCRE2's message
    // when the pattern does not compile (a programming error).
    explicit Regex(std::string_view pattern, unsigned flags = None);

    // The whole subject must match.
    std::optional<Match> fullMatch(std::string_view subject) const;
    // The match must start at the beginning of the subject.
    std::optional<Match> matchAtStart(std::string_view subject) const;
    // The first match anywhere at or after byte offset `start`.
    std::optional<Match> search(std::string_view subject, std::size_t start = 0) const;
    bool contains(std::string_view subject) const { return search(subject).has_value(); }
    // Every non-overlapping match, left to right.
    std::vector<Match> findAll(std::string_view subject) const;

    // Replaces every match (or the first `count` when count > 0). In
    // `replacement`, $1 or ${1} is a group, ${name} a named group, $$ a
    // dollar; a group that did not take part becomes empty.
    std::string substitute(std::string_view subject, std::string_view replacement, std::size_t count = 0) const;
    std::string substitute(std::string_view subject, const std::function<std::string(const Match&)>& replace,
                           std::size_t count = 0) const;

    // Parts of the subject between matches (captured groups not included).
    std::vector<std::string> split(std::string_view subject) const;

    // `text` with every regex metacharacter escaped, for building patterns
    // out of phrase tables.
    static std::string escape(std::string_view text);

    const std::string& pattern() const;

private:
    std::optional<Match> run(std::string_view validSubject, std::size_t start, unsigned options) const;
    std::vector<Match> matchesIn(std::string_view validSubject, std::size_t limit) const;
    std::shared_ptr<const CompiledPattern> compiled_;
};

}  // namespace zivo::text
