/*
 * Pulls the readable texts out of a source file without parsing it. C++ and scripts go through one
 * forward scan that tries a comment first, then a string, then a C++ character literal, and
 * otherwise steps on by one character. Markup is read line by line instead. The results own their
 * characters and may outlive the source, which is only viewed.
 */
#include "checks/source_words/source_texts.h"

#include <algorithm>
#include <array>

namespace zivo::checks {

namespace {

bool isIdentifierByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length test comes first, since the subtraction would wrap round for a name shorter than its
// suffix.
bool endsWith(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

// Walks one file's characters, keeping count of the line it is on.
class TextScanner {
public:
    TextScanner(std::string_view source, SourceLanguage language) : source_(source), language_(language) {}

    std::vector<SourceText> texts() {
        std::vector<SourceText> found;
        while (!atEnd()) {
            // Comments go first so that a quote inside one never opens a string.
            if (skipComment()) continue;
            // Taken before literal() moves on, so a joined text reports the line of its first
            // piece.
            const int line = line_;
            if (std::optional<std::string> text = literal()) {
                SourceText joined{line, std::move(*text)};
                // Gathers the pieces of one text: blanks and comments are passed over, and the
                // first thing that is not a string ends it. "running above " and "the strip" on
                // two lines give "running above the strip".
                while (true) {
                    while (!atEnd()) {
                        if (isBlank(peek())) {
                            advance(1);
                        } else if (!skipComment()) {
                            break;
                        }
                    }
                    std::optional<std::string> next = literal();
                    if (!next) break;
                    joined.text += *next;
                }
                found.push_back(std::move(joined));
                continue;
            }
            // Without this step the quote in '"' would open a string and turn the code after it
            // into text. Scripts never need it, as their single quotes open strings.
            if (language_ == SourceLanguage::cpp && peek() == '\'' && !isDigitSeparator()) {
                skipCharacterLiteral();
                continue;
            }
            advance(1);
        }
        return found;
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    bool atEnd() const { return position_ >= source_.size(); }
    // Past the end it gives a NUL, so looking ahead needs no bounds test of its own.
    char peek(std::size_t ahead = 0) const {
        return position_ + ahead < source_.size() ? source_[position_ + ahead] : '\0';
    }
    // The only way position_ moves. Stepping past characters by any other means would leave line
    // breaks uncounted.
    void advance(std::size_t count) {
        for (std::size_t i = 0; i < count && !atEnd(); ++i) {
            if (source_[position_] == '\n') ++line_;
            ++position_;
        }
    }

    bool skipComment() {
        if (peek() != '/') return false;
        if (peek(1) == '/') {
            while (!atEnd() && peek() != '\n') advance(1);
            return true;
        }
        if (peek(1) == '*') {
            const std::size_t end = source_.find("*/", position_ + 2);
            advance(end == std::string_view::npos ? source_.size() - position_ : end + 2 - position_);
            return true;
        }
        return false;
    }

    // A quote inside a number (1'000'000) separates digits; one after a
    // prefix (u'x') or anywhere else opens a character literal.
    bool isDigitSeparator() const {
        // Walks back to the start of the whole token, over earlier separators too. In 1'000'000
        // both quotes lead back to the 1, and in 0xFF'FF to the 0; in u'x' the token starts with
        // u, so that quote opens a literal.
        std::size_t start = position_;
        while (start > 0 && (isIdentifierByte(source_[start - 1]) || source_[start - 1] == '\'')) --start;
        return start < position_ && isDigit(source_[start]);
    }

    // A backslash takes the next character with it, so '\'' ends at its last quote. A line break
    // ends an unfinished literal.
    void skipCharacterLiteral() {
        advance(1);
        while (!atEnd() && peek() != '\'' && peek() != '\n') advance(peek() == '\\' ? 2 : 1);
        advance(1);
    }

    // R"…(" after nothing or one of the encoding prefixes, as a token of its own.
    bool opensRawString() const {
        // The scan stands on the quote by now, the R already passed as ordinary code, so the
        // prefix is read backwards.
        if (language_ != SourceLanguage::cpp || position_ == 0 || source_[position_ - 1] != 'R') return false;
        constexpr std::array<std::string_view, 5> prefixes = {"", "u8", "u", "U", "L"};
        const std::size_t r = position_ - 1;
        for (const std::string_view prefix : prefixes) {
            if (r < prefix.size()) continue;
            const std::size_t start = r - prefix.size();
            if (source_.substr(start, prefix.size()) != prefix) continue;
            // The prefix must start its token. In BAR"x" the R follows an A and no longer prefix
            // matches, so the string is an ordinary one; in u8R"( the entry "u8" matches.
            if (start == 0 || !isIdentifierByte(source_[start - 1])) return true;
        }
        return false;
    }

    bool opensString() const {
        const char c = peek();
        if (c == '"') return true;
        return language_ == SourceLanguage::script && (c == '\'' || c == '`');
    }

    // Returns nothing, and moves nothing, unless a string opens right here; texts() relies on that
    // to go on from the same place.
    std::optional<std::string> literal() {
        if (atEnd() || !opensString()) return std::nullopt;
        if (opensRawString()) return rawString();
        const char quote = peek();
        advance(1);
        std::string text;
        // A line break ends an unfinished literal, so one stray quote cannot
        // swallow the rest of the file; a script's `…` string spans lines.
        while (!atEnd() && peek() != quote && (quote == '`' || peek() != '\n')) {
            // An escape is copied as written, backslash included, and as a pair, so the quote in
            // \" does not end the text.
            const std::size_t length = peek() == '\\' ? 2 : 1;
            text += source_.substr(position_, length);
            advance(length);
        }
        advance(1);
        return text;
    }

    std::string rawString() {
        const std::size_t open = source_.find('(', position_);
        if (open == std::string_view::npos) {
            advance(source_.size() - position_);
            return {};
        }
        // The closing mark repeats the delimiter: R"json( ends only at )json", and a plain )"
        // inside stays text.
        const std::string close = ")" + std::string(source_.substr(position_ + 1, open - position_ - 1)) + "\"";
        const std::size_t end = source_.find(close, open + 1);
        const std::size_t textEnd = end == std::string_view::npos ? source_.size() : end;
        std::string text(source_.substr(open + 1, textEnd - open - 1));
        // Without a closing mark, textEnd is already the end of the source, so the sum is capped
        // there.
        advance(std::min(source_.size(), textEnd + close.size()) - position_);
        return text;
    }

    std::string_view source_;
    SourceLanguage language_;
    // line_ is one more than the number of line breaks before position_.
    std::size_t position_ = 0;
    int line_ = 1;
};

std::vector<SourceText> markupTexts(std::string_view source) {
    std::vector<SourceText> found;
    bool inComment = false;
    int line = 1;
    std::string text;
    // Runs one step past the last character so that a final line without a line break is still
    // stored.
    for (std::size_t i = 0; i <= source.size(); ++i) {
        if (i == source.size() || source[i] == '\n') {
            if (!text.empty()) found.push_back({line, std::move(text)});
            text.clear();
            // Line breaks count inside comments too, and inComment carries over them, so later
            // lines keep their numbers.
            ++line;
            continue;
        }
        if (!inComment && source.substr(i, 4) == "<!--") {
            inComment = true;
            // Three here and one from the loop pass the four characters of the opening mark; the
            // closing mark takes two and one.
            i += 3;
        } else if (inComment && source.substr(i, 3) == "-->") {
            inComment = false;
            i += 2;
        } else if (!inComment) {
            text += source[i];
        }
    }
    return found;
}

}  // namespace

std::optional<SourceLanguage> languageOf(std::string_view fileName) {
    for (const std::string_view suffix : {".cpp", ".h"}) {
        if (endsWith(fileName, suffix)) return SourceLanguage::cpp;
    }
    if (endsWith(fileName, ".js")) return SourceLanguage::script;
    if (endsWith(fileName, ".html")) return SourceLanguage::markup;
    return std::nullopt;
}

std::vector<SourceText> textsIn(std::string_view source, SourceLanguage language) {
    if (language == SourceLanguage::markup) return markupTexts(source);
    return TextScanner(source, language).texts();
}

}  // namespace zivo::checks
