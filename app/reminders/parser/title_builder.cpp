#include "app/reminders/parser/title_builder.h"

#include "app/reminders/parser/parser_pattern.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace zivo::reminders {
namespace {

QString trimmed(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isParserSpace(text[start])) {
        ++start;
    }
    while (end > start && isParserSpace(text[end - 1])) {
        --end;
    }
    return (start == 0 && end == text.size()) ? text : text.mid(start, end - start);
}

// Removes the first match of `pattern` in `text`, known to be valid UTF-16,
// that starts at or after `from`.
void removeFirst(QString& text, const ParserPattern& pattern, qsizetype from = 0) {
    const PatternMatch m = pattern.match(text, from, ParserPattern::Subject::knownValid);
    if (m.hasMatch() && m.capturedLength() > 0) {
        text.remove(m.capturedStart(), m.capturedLength());
    }
}

bool isStop(QChar c) {
    return c == u',' || c == u'.' || c == u'!' || c == u'?';
}

QString blankedParts(const QString& input, const std::vector<ParsedPart>& parts) {
    QString blanked = input;
    for (const ParsedPart& part : parts) {
        for (qsizetype i = std::max<qsizetype>(part.start, 0); i < part.end && i < blanked.size(); ++i) {
            blanked[i] = QChar(u' ');
        }
    }
    return blanked;
}

// Every run of white space made one blank, no white space before ",", ".",
// "!" or "?", and trimmed. Done in place: the text only shrinks, so each
// character is written no later than where it was read.
void tidy(QString& text) {
    QChar* const begin = text.data();
    QChar* next = begin;
    bool spaceBefore = false;
    for (const QChar c : std::as_const(text)) {
        if (isParserSpace(c)) {
            spaceBefore = next != begin;
            continue;
        }
        if (spaceBefore && !isStop(c)) {
            *next++ = QChar(u' ');
        }
        spaceBefore = false;
        *next++ = c;
    }
    text.truncate(next - begin);
}

// Whether every surrogate in `text` is one half of a pair. Nearly every
// title holds none, which a walk without branches tells first.
bool isValidUtf16(QStringView text) {
    unsigned surrogates = 0;
    for (const QChar c : text) {
        surrogates |= unsigned(c.isSurrogate());
    }
    if (surrogates == 0) {
        return true;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSurrogate()) {
            continue;
        }
        if (!text[i].isHighSurrogate() || i + 1 == text.size() || !text[i + 1].isLowSurrogate()) {
            return false;
        }
        ++i;
    }
    return true;
}

bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool isJunkWord(QStringView word, std::initializer_list<QStringView> junk) {
    const auto lower = [](char16_t u) { return u >= u'A' && u <= u'Z' ? char16_t(u - u'A' + u'a') : u; };
    for (const QStringView candidate : junk) {
        if (candidate.size() == word.size() &&
            std::equal(word.begin(), word.end(), candidate.begin(),
                       [&](QChar a, QChar b) { return lower(a.unicode()) == b.unicode(); })) {
            return true;
        }
    }
    return false;
}

// Whether a junk pattern could match at one end of `text` (not empty): the
// end character is a separator, or the run of ASCII letters there is a junk
// word, since a junk word must end (or begin) at a word boundary. Both
// patterns ignore case, and a character outside ASCII may fold to a letter of
// a junk word, so one at the end or next to the run keeps the pattern in play.
bool mayBeJunkAtStart(QStringView text) {
    const QChar first = text.front();
    if (first.unicode() >= 0x80 || isParserSpace(first) || QStringView(u",.;:!-").contains(first)) {
        return true;
    }
    qsizetype end = 0;
    while (end < text.size() && isAsciiLetter(text[end])) {
        ++end;
    }
    if (end < text.size() && text[end].unicode() >= 0x80) {
        return true;
    }
    return isJunkWord(text.first(end),
                      {u"to", u"and", u"then", u"at", u"on", u"in", u"by", u"that", u"about", u"for", u"of"});
}

// Where a trailing run of junk can start at the earliest. Every character
// of such a run is a separator or lies in a junk word, and a junk word is a
// whole run of ASCII letters (a word boundary on either side), so the walk
// back from the end stops at the first character that can be neither. A
// character outside ASCII may be a separator or fold to a letter, and a run
// of letters beside one may be part of a longer word: those are passed over.
// The size of the text when no junk can end it.
qsizetype trailingJunkFrom(QStringView text) {
    qsizetype from = text.size();
    while (from > 0) {
        const QChar c = text[from - 1];
        if (c.unicode() >= 0x80 || isParserSpace(c) || QStringView(u",;:-").contains(c)) {
            --from;
            continue;
        }
        if (!isAsciiLetter(c)) {
            break;
        }
        qsizetype start = from - 1;
        while (start > 0 && isAsciiLetter(text[start - 1])) {
            --start;
        }
        const bool besideNonAscii =
            (start > 0 && text[start - 1].unicode() >= 0x80) || (from < text.size() && text[from].unicode() >= 0x80);
        if (!besideNonAscii && !isJunkWord(text.sliced(start, from - start),
                                           {u"at", u"on", u"in", u"by", u"and", u"to", u"every", u"each", u"from",
                                            u"of", u"for", u"the", u"starting", u"until", u"then"})) {
            break;
        }
        from = start;
    }
    return from;
}

QString capitalised(QString text) {
    if (text.isEmpty()) {
        return text;
    }
    if (const char16_t first = text[0].unicode(); first < 0x80) {
        // Upper-casing an ASCII character changes only a small letter, in place.
        if (first >= u'a' && first <= u'z') {
            text[0] = QChar(char16_t(first - u'a' + u'A'));
        }
        return text;
    }
    const qsizetype head = (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()) ? 2 : 1;
    return text.left(head).toUpper() + text.mid(head);
}

}  // namespace

QString buildTitle(const QString& input, const std::vector<ParsedPart>& parts) {
    static const ParserPattern leadingJunk(R"(^(?:[\s,.;:!\-–—]+|(?:to|and|then|at|on|in|by|that|about|for|of)\b)+)",
                                           true);
    // The run of separators is possessive: what follows a run is a letter or
    // the end, so giving characters back can never help the match, and
    // without it a long run of commas before a word takes exponential time.
    static const ParserPattern trailingJunk(
        R"((?:[\s,;:\-–—]++|\b(?:at|on|in|by|and|to|every|each|from|of|for|the|starting|until|then)\b)+$)", true);

    // One pass of tidying and cutting junk is enough: the tidied text has no
    // run of white space and none before a stop, and cutting at its ends adds
    // none; the leading cut is greedy, so what follows it is no junk; the
    // trailing cut starts as early as it can, so what precedes it is no junk
    // and no white space. A second pass would change nothing.
    QString title = blankedParts(input, parts);
    if (!isValidUtf16(title)) {
        // No pattern matches anywhere in text that is not valid UTF-16 (a lone
        // surrogate), so none of the tidying below happens: only the trim.
        return capitalised(trimmed(title));
    }
    tidy(title);
    if (!title.isEmpty() && mayBeJunkAtStart(title)) {
        removeFirst(title, leadingJunk);
    }
    // The search starts where the junk can start at the earliest, which
    // finds the same first match as a search from the start.
    if (const qsizetype from = trailingJunkFrom(title); from < title.size()) {
        removeFirst(title, trailingJunk, from);
    }

    // Trimmed; then a leading run of ",", ".", ";", ":" and a trailing run of
    // ",", ";", ":" go (a final "." stays), and it is trimmed again.
    qsizetype start = 0;
    qsizetype end = title.size();
    const auto trim = [&] {
        while (start < end && isParserSpace(title[start])) {
            ++start;
        }
        while (end > start && isParserSpace(title[end - 1])) {
            --end;
        }
    };
    trim();
    const auto isLeadingStop = [](QChar c) { return c == u',' || c == u'.' || c == u';' || c == u':'; };
    const auto isTrailingStop = [](QChar c) { return c == u',' || c == u';' || c == u':'; };
    while (start < end && isLeadingStop(title[start])) {
        ++start;
    }
    while (end > start && isTrailingStop(title[end - 1])) {
        --end;
    }
    trim();
    title.truncate(end);
    title.remove(0, start);
    return capitalised(std::move(title));
}

}  // namespace zivo::reminders
