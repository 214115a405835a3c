/*
 * Reduces HTML to one run of readable text in a single pass from left to right. At each "<" the
 * pass skips a tag, or a whole script or style element, and at each "&" it tries to decode a
 * character reference; anything else is copied. Element names are matched in a lower-case copy
 * whose offsets equal those of the source. Invisible characters, white space and length are dealt
 * with only after the pass, on the decoded text.
 */
#include "backend/mail/message/plain_text.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::mail {
namespace {

// U+00A0 to U+00FF in order.
constexpr std::array<const char*, 96> kLatin1{
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// The map is built on the first call and never destroyed, so the returned reference stays valid
// until the process ends. The transparent comparator lets a string_view be looked up without
// building a string.
const std::map<std::string, char32_t, std::less<>>& namedReferences() {
    static const auto* table = [] {
        auto* names = new std::map<std::string, char32_t, std::less<>>{
            {"amp", U'&'},      {"lt", U'<'},       {"gt", U'>'},       {"quot", U'"'},     {"apos", U'\''},
            {"OElig", 0x152},   {"oelig", 0x153},   {"Scaron", 0x160},  {"scaron", 0x161},  {"Yuml", 0x178},
            {"fnof", 0x192},    {"circ", 0x2C6},    {"tilde", 0x2DC},   {"ensp", 0x2002},   {"emsp", 0x2003},
            {"thinsp", 0x2009}, {"zwnj", 0x200C},   {"zwj", 0x200D},    {"lrm", 0x200E},    {"rlm", 0x200F},
            {"ndash", 0x2013},  {"mdash", 0x2014},  {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"sbquo", 0x201A},
            {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"bdquo", 0x201E},  {"dagger", 0x2020}, {"Dagger", 0x2021},
            {"bull", 0x2022},   {"hellip", 0x2026}, {"permil", 0x2030}, {"prime", 0x2032},  {"Prime", 0x2033},
            {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"euro", 0x20AC},   {"trade", 0x2122},  {"larr", 0x2190},
            {"uarr", 0x2191},   {"rarr", 0x2192},   {"darr", 0x2193},   {"hearts", 0x2665}, {"check", 0x2713},
        };
        // A name's position gives its code point, so the array's order matters: "copy" at index 9
        // becomes 0xA0 + 9 = U+00A9.
        for (std::size_t i = 0; i < kLatin1.size(); ++i) names->emplace(kLatin1[i], static_cast<char32_t>(0xA0 + i));
        return names;
    }();
    return *table;
}

// The digit's value in base 16, or none.
std::optional<std::uint32_t> hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    return std::nullopt;
}

// Byte for byte, so positions in it are positions in the source.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The character a reference at `at` (just after "&") stands for, and its
// length up to and with the ";"; none when it is not a reference.
std::optional<std::pair<char32_t, std::size_t>> reference(std::string_view text, std::size_t at) {
    const std::size_t semicolon = text.find(';', at);
    // A body must have 1 to 32 characters, so an ordinary "&" with a semicolon far behind it stays
    // text.
    if (semicolon == std::string_view::npos || semicolon == at || semicolon - at > 32) return std::nullopt;
    const std::string_view body = text.substr(at, semicolon - at);
    // Counts the semicolon but not the "&": "amp;" is 4, and the caller adds the 1.
    const std::size_t length = body.size() + 1;
    if (body[0] != '#') {
        const auto& names = namedReferences();
        const auto found = names.find(body);
        if (found == names.end()) return std::nullopt;
        return std::pair{found->second, length};
    }
    const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    const std::string_view digits = body.substr(hex ? 2 : 1);
    // Eight digits are the most that surely fit: FFFFFFFF just fills the 32 bits, so the loop
    // below cannot overflow. Leading zeros count towards the eight.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    const std::uint32_t base = hex ? 16 : 10;
    for (const char c : digits) {
        const auto digit = hexDigit(c);
        // hexDigit accepts a to f as well, so the base check is what rejects "&#1F;" as a decimal
        // reference.
        if (!digit || *digit >= base) return std::nullopt;
        value = value * base + *digit;
    }
    // Nothing a reference names may become a character that breaks the text.
    const bool invalid = value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF);
    // An invalid number still counts as a reference: it is consumed whole and shows as U+FFFD, not
    // as its source text.
    return std::pair{invalid ? U'\uFFFD' : static_cast<char32_t>(value), length};
}

// Where the element's end tag ends, or the end of the text when it never does.
std::size_t endOfElement(const std::string& lower, std::size_t from, const std::string& name) {
    std::size_t at = from;
    while ((at = lower.find("</" + name, at)) != std::string::npos) {
        const std::size_t close = lower.find('>', at);
        if (close == std::string::npos) return lower.size();
        // Only white space may stand between the name and ">", so "</scripts>" does not end a
        // script.
        if (text::strip(lower.substr(at + 2 + name.size(), close - at - 2 - name.size())).empty()) return close + 1;
        // Going on from the ">" moves past this match, so the search cannot find it again.
        at = close;
    }
    return lower.size();
}

// The character after the name must end it, so "<styled>" is not taken for "<style>".
bool opensElement(const std::string& lower, std::size_t at, const std::string& name) {
    if (lower.compare(at + 1, name.size(), name) != 0) return false;
    const std::size_t next = at + 1 + name.size();
    return next >= lower.size() || lower[next] == '>' || lower[next] == '/' ||
           text::isSpace(static_cast<unsigned char>(lower[next]));
}

}  // namespace

std::string plainText(std::string_view html, std::size_t limit) {
    const std::string source(html);
    const std::string lower = lowerAscii(source);
    std::string out;
    std::size_t at = 0;
    while (at < source.size()) {
        const char c = source[at];
        if (c == '<') {
            const std::size_t close = source.find('>', at + 1);
            // A "<" with no ">" behind it, or with one directly behind it, falls through and is
            // copied as text.
            if (close != std::string::npos && close > at + 1) {
                std::size_t next = close + 1;
                for (const std::string name : {"script", "style"}) {
                    // For these two elements the jump goes past the end tag, so their content is
                    // never scanned for tags or references. Without an end tag the rest of the
                    // text is dropped.
                    if (opensElement(lower, at, name)) next = endOfElement(lower, close + 1, name);
                }
                // The blank keeps words apart that only tags separated: "<td>a</td><td>b</td>"
                // becomes "a b" once the spaces are collapsed.
                out += ' ';
                at = next;
                continue;
            }
        } else if (c == '&') {
            if (const auto found = reference(source, at + 1)) {
                // Decoded characters go straight to the output and are not scanned again:
                // "&lt;b&gt;" yields the text "<b>", and "&amp;lt;" yields "&lt;".
                text::appendUtf8(out, found->first);
                at += 1 + found->second;
                continue;
            }
        }
        out += c;
        ++at;
    }
    // This runs after decoding so that characters written as "&zwnj;" or "&#847;" go too, and
    // before collapsing so that the blanks around them become neighbours and merge.
    out = text::replaceAll(text::replaceAll(out, "\u200C", ""), "\u034F", "");
    return text::cut(text::collapseSpaces(out), limit);
}

}  // namespace zivo::mail
