#include "app/reminders/parser/parse_buffer.h"

#include "app/reminders/parser/parser_pattern.h"

#include <algorithm>

namespace zivo::reminders {
namespace {

QString foldForMatching(const QString& input) {
    QString out = input;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z') {
            c = QChar(char16_t(u - u'A' + u'a'));
        } else if (u == 0x2018 || u == 0x2019) {
            c = QChar(u'\'');
        }
    }
    return out;
}

}  // namespace

ParseBuffer::ParseBuffer(QString input)
    : input_(std::move(input)),
      working_(foldForMatching(input_)),
      cues_(working_),
      valid_(QStringView(working_).isValidUtf16()) {}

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
    ParserPattern::Matches it = pattern.globalMatch(working_, ParserPattern::Subject::knownValid);
    for (PatternMatch m = it.next(); m.hasMatch(); m = it.next()) {
        take(m, kind);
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
