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
    : input_(std::move(input)), working_(foldForMatching(input_)), cues_(working_) {}

std::optional<QRegularExpressionMatch> ParseBuffer::first(const QRegularExpression& pattern) const {
    QRegularExpressionMatch match = pattern.match(working_);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match;
}

void ParseBuffer::takeAll(const QRegularExpression& pattern, ParsedPartKind kind) {
    QRegularExpressionMatchIterator it = pattern.globalMatch(working_);
    while (it.hasNext()) {
        take(it.next(), kind);
    }
}

void ParseBuffer::take(const QRegularExpressionMatch& match, ParsedPartKind kind) {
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
