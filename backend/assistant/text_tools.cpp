/*
 * Wraps the shared text toolkit in the short forms the assistant's rules use. Patterns are
 * compiled once, on construction, and their three ways of matching turn the toolkit's match into a
 * Found that owns its group texts. Trimming, measuring and caseless comparison are thin calls on
 * the same toolkit.
 */
#include "text_tools.h"

#include "text/case_mapping.h"
#include "text/regex.h"
#include "text/string_ops.h"
#include "text/utf8.h"

namespace zivo::assistant {

// Defined here so that the header needs no regex type; Pattern owns it through a raw pointer,
// which is why copying is deleted.
struct Pattern::Impl {
    zivo::text::Regex regex;
};

namespace {

std::optional<Found> found(const std::optional<zivo::text::Match>& m) {
    if (!m) return std::nullopt;
    Found f;
    f.begin = m->begin(0);
    f.end = m->end(0);
    // The bound is inclusive because group 0 is the whole match: a pattern with two groups gives
    // three entries.
    for (std::size_t i = 0; i <= m->groupCount(); ++i) f.groups.push_back(m->group(i));
    return f;
}

}  // namespace

Pattern::Pattern(std::string_view source)
    : impl_(new Impl{zivo::text::Regex(source, zivo::text::Regex::IgnoreCase | zivo::text::Regex::DotAll)}) {}

Pattern::~Pattern() { delete impl_; }

std::optional<Found> Pattern::full(std::string_view subject) const { return found(impl_->regex.fullMatch(subject)); }
std::optional<Found> Pattern::start(std::string_view subject) const {
    return found(impl_->regex.matchAtStart(subject));
}
std::optional<Found> Pattern::search(std::string_view subject) const { return found(impl_->regex.search(subject)); }

std::string lower(std::string_view s) { return zivo::text::lower(s); }
std::string trim(std::string_view s) { return zivo::text::strip(s); }

std::string trim(std::string_view s, std::string_view chars) {
    std::string t = zivo::text::strip(s);
    // Removing characters can uncover blanks and the other way round, so both are repeated until
    // nothing changes. With ".!" as chars, "hi . !" becomes "hi .", then "hi". Each pass shortens
    // the text or returns.
    for (;;) {
        std::string next = zivo::text::strip(zivo::text::strip(t, chars));
        if (next == t) return t;
        t = std::move(next);
    }
}

std::string trim_end(std::string_view s, std::string_view chars) {
    std::string t = zivo::text::stripRight(s);
    for (;;) {
        std::string next = zivo::text::stripRight(zivo::text::stripRight(t, chars));
        if (next == t) return t;
        t = std::move(next);
    }
}

std::string single_blanks(std::string_view s) { return zivo::text::collapseSpaces(s); }
std::string cut(std::string_view s, std::size_t chars) { return zivo::text::cut(s, chars); }
std::size_t length(std::string_view s) { return zivo::text::length(s); }

bool contains(std::string_view haystack, std::string_view needle) {
    // An empty needle is found at position 0, so it counts as contained in any text.
    return zivo::text::lower(haystack).find(zivo::text::lower(needle)) != std::string::npos;
}

bool same(std::string_view a, std::string_view b) { return zivo::text::lower(a) == zivo::text::lower(b); }

std::string escape(std::string_view literal) { return zivo::text::Regex::escape(literal); }

}  // namespace zivo::assistant
