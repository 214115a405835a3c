// The few text operations the rules need, named for how the rules read.
// Everything here delegates to the shared backend text toolkit; this header
// only narrows it to the forms used in this module.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::assistant {

// One match of a pattern: where it lies in the subject and its groups.
struct Found {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<std::optional<std::string>> groups;  // index 0 is the whole match

    std::string group(std::size_t i) const {
        return i < groups.size() && groups[i] ? *groups[i] : std::string();
    }
    bool has(std::size_t i) const { return i < groups.size() && groups[i].has_value(); }
};

// A case-insensitive, Unicode-aware pattern. Dots also match line breaks,
// since note contents may span lines.
class Pattern {
public:
    explicit Pattern(std::string_view source);
    ~Pattern();
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    std::optional<Found> full(std::string_view subject) const;
    std::optional<Found> start(std::string_view subject) const;
    std::optional<Found> search(std::string_view subject) const;

private:
    struct Impl;
    Impl* impl_;
};

std::string lower(std::string_view s);
std::string trim(std::string_view s);                               // blanks
std::string trim(std::string_view s, std::string_view chars);        // blanks and chars, both ends
std::string trim_end(std::string_view s, std::string_view chars);    // blanks and chars, end only
std::string single_blanks(std::string_view s);                       // runs of blanks become one space
std::string cut(std::string_view s, std::size_t chars);              // first code points
std::size_t length(std::string_view s);                              // code points
bool contains(std::string_view haystack, std::string_view needle);   // Unicode, ignoring case
bool same(std::string_view a, std::string_view b);                   // Unicode, ignoring case
std::string escape(std::string_view literal);                        // for building patterns

}  // namespace zivo::assistant
