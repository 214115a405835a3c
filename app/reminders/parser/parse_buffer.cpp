#include "app/reminders/parser/parse_buffer.h"

#include "app/reminders/parser/parser_pattern.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zivo::reminders {
namespace {

// The input folded for matching, and whether it is valid UTF-16 (every
// surrogate one half of a pair), which is asked only of text that holds a
// surrogate at all.
QString foldForMatching(const QString& input, bool& valid) {
    QString out(input.size(), Qt::Uninitialized);
    const char16_t* from = reinterpret_cast<const char16_t*>(input.utf16());
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    // Written without branches, so that the compiler works on many
    // characters at a time.
    unsigned surrogates = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        char16_t u = from[i];
        u = char16_t(u >= u'A' && u <= u'Z' ? u - u'A' + u'a' : u);
        u = char16_t(u == 0x2018 || u == 0x2019 ? u'\'' : u);
        surrogates |= unsigned(u >= 0xD800 && u <= 0xDFFF);
        to[i] = u;
    }
    valid = surrogates == 0 || QStringView(out).isValidUtf16();
    return out;
}

}  // namespace

ParseBuffer::ParseBuffer(QString input)
    : input_(std::move(input)), working_(foldForMatching(input_, valid_)), cues_(working_) {}

std::optional<PatternMatch> ParseBuffer::first(const ParserPattern& pattern) const {
    PatternMatch match = matchFrom(pattern, 0);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match;
}

PatternMatch ParseBuffer::matchFrom(const ParserPattern& pattern, qsizetype from) const {
    if (!valid_) {
        return {};
    }
    return pattern.match(working_, from, ParserPattern::Subject::knownValid);
}

void ParseBuffer::takeAll(const ParserPattern& pattern, ParsedPartKind kind) {
    if (!valid_) {
        return;
    }
    // Every match is found before the first take, since a take changes the
    // text that the walk reads.
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    ParserPattern::Matches it = pattern.globalMatch(working_, ParserPattern::Subject::knownValid);
    for (PatternMatch m = it.next(); m.hasMatch(); m = it.next()) {
        spans.emplace_back(m.capturedStart(), m.capturedEnd());
    }
    for (const auto& [start, end] : spans) {
        take(start, end, kind);
    }
}

void ParseBuffer::take(const PatternMatch& match, ParsedPartKind kind) {
    take(match.capturedStart(), match.capturedEnd(), kind);
}

void ParseBuffer::take(qsizetype start, qsizetype end, ParsedPartKind kind) {
    start = std::clamp<qsizetype>(start, 0, working_.size());
    end = std::clamp<qsizetype>(end, start, working_.size());
    while (start < end && isParserSpace(working_[start])) {
        ++start;
    }
    while (end > start && isParserSpace(working_[end - 1])) {
        --end;
    }
    // After trimming, a span that still holds text holds no blanked character
    // at either end; only a fully blanked span is empty here.
    if (start >= end) {
        return;
    }
    parts_.push_back(ParsedPart{kind, start, end, input_.mid(start, end - start)});
    for (qsizetype i = start; i < end; ++i) {
        working_[i] = QChar(u' ');
    }
}

}  // namespace zivo::reminders
