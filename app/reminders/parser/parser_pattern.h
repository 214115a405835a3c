#pragma once

#include <QChar>
#include <QStringView>

#include <array>
#include <memory>

namespace zivo::reminders {

// One match of a ParserPattern: the spans of the whole match (group 0) and of
// its groups in the subject. It reads the subject in place, so the subject
// must outlive it and stay as it was while it is read. A group that took no
// part has start -1 and an empty text.
class PatternMatch {
public:
    static constexpr int kMaxGroups = 8;

    bool hasMatch() const { return matched_; }
    qsizetype capturedStart(int group = 0) const { return spans_[std::size_t(group)].start; }
    qsizetype capturedEnd(int group = 0) const { return spans_[std::size_t(group)].end; }
    qsizetype capturedLength(int group = 0) const { return capturedEnd(group) - capturedStart(group); }
    QStringView capturedView(int group = 0) const {
        const Span& span = spans_[std::size_t(group)];
        return span.start < 0 ? QStringView() : subject_.sliced(span.start, span.end - span.start);
    }

private:
    friend class ParserPattern;
    struct Span {
        qsizetype start = -1;
        qsizetype end = -1;
    };

    QStringView subject_;
    std::array<Span, kMaxGroups + 1> spans_{};
    bool matched_ = false;
};

// The reminder parser's patterns are written in the dialect where \b, \w and \d
// are ASCII-only but \s is any Unicode white space (so a no-break space between
// words still separates them). PCRE2 without Unicode properties gives the
// first three; a ParserPattern is compiled with \s widened to the full set.
// Compile once per pattern (keep it in a function-local static) and share it:
// matching is safe from any thread.
//
// PCRE2 is used directly rather than through QRegularExpression, whose every
// match allocates its own match data and result objects; here one match data
// block per thread is reused. The options are the same (UTF, just-in-time
// compiled, the subject checked for valid UTF-16 unless the caller knows it
// is valid), so the matches are the same.
class ParserPattern {
public:
    explicit ParserPattern(const char* utf8Pattern, bool ignoreCase = false);

    // Whether the subject is to be checked for valid UTF-16 (nothing matches in
    // one that is not), or the caller knows it is valid and spares the check.
    enum class Subject { check, knownValid };

    // The first match at or after `from`.
    PatternMatch match(QStringView subject, qsizetype from = 0, Subject subjectIs = Subject::check) const;

    // Walks the non-overlapping matches of a subject that start at or after
    // `from`, left to right. It reads the subject in place: the subject must
    // stay as it was while walking.
    class Matches {
    public:
        Matches(const ParserPattern& pattern, QStringView subject, Subject subjectIs, qsizetype from = 0)
            : pattern_(pattern), subject_(subject), subjectIs_(subjectIs), from_(from) {}
        // The next match; one without a match when there are no more.
        PatternMatch next();

    private:
        const ParserPattern& pattern_;
        QStringView subject_;
        Subject subjectIs_;
        qsizetype from_;
    };
    Matches globalMatch(QStringView subject, Subject subjectIs = Subject::check, qsizetype from = 0) const {
        return Matches(*this, subject, subjectIs, from);
    }

private:
    struct CodeDeleter {
        void operator()(void* code) const;
    };
    std::unique_ptr<void, CodeDeleter> code_;
    // Whether the pattern was compiled to machine code, so that a subject
    // known to be valid goes straight to it.
    bool compiled_ = false;
};

// The same white space that \s matches in a ParserPattern. Asked of nearly
// every character the parser reads, so ASCII is answered first.
inline bool isParserSpace(QChar c) {
    const char16_t u = c.unicode();
    if (u <= 0x20) {
        return u == 0x20 || (u >= 0x09 && u <= 0x0D);
    }
    if (u < 0xA0) {
        return false;
    }
    return u == 0x00A0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F ||
           u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

// Whether `c` is a character \w and \b count as part of a word (ASCII only).
inline bool isAsciiWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

}  // namespace zivo::reminders
