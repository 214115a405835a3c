/*
 * Shortens replies and transcripts to a bubble's length, preferring to cut at a space. Each
 * function flattens the text to one line first, so the later searches need to look for plain
 * spaces only, and returns short text whole. Longer text is cut to a fixed length, and the cut is
 * then moved to a nearby space if that does not cost too much.
 */
#include "app/buddy_stage/presence_text.h"

#include <algorithm>
#include <cmath>

namespace zivo::buddy_stage {

namespace {

const QChar kEllipsis(0x2026);

constexpr qsizetype kShortReplyMax = 60;
constexpr qsizetype kShortReplyCut = 59;
constexpr qsizetype kSentenceFrom = 8;
constexpr qsizetype kSentenceTo = 59;
constexpr qsizetype kCutSpaceAbove = 30;

constexpr qsizetype kWindowMax = 60;
constexpr qsizetype kWindowLength = 58;
constexpr qsizetype kWindowLead = 12;
constexpr qsizetype kWindowStartSpace = 10;
constexpr qsizetype kWindowEndSpaceAbove = 29;

constexpr qsizetype kTailMax = 40;
constexpr qsizetype kTailLength = 39;
constexpr qsizetype kTailSpaceUpTo = 13;
constexpr qsizetype kTailKeepAfterSpace = 6;

QString oneLine(const QString& text) {
    return text.simplified();
}

bool isSentenceEnd(const QString& line, qsizetype i) {
    const QChar c = line[i];
    if (c != QLatin1Char('.') && c != QLatin1Char('!') && c != QLatin1Char('?')) return false;
    // Needs the end or a space after the mark, so the point in "3.5" does not end a sentence.
    return i + 1 == line.size() || line[i + 1].isSpace();
}

QString trimmedEnd(QString text) {
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

QString trimmedStart(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    return text.mid(i);
}

}  // namespace

QString shortReply(const QString& text) {
    const QString line = oneLine(text);
    if (line.size() <= kShortReplyMax) return line;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (!isSentenceEnd(line, i)) continue;
        // Only the first sentence counts: a very short one is too little.
        if (i >= kSentenceFrom && i <= kSentenceTo) return line.left(i + 1);
        // A first sentence such as "Done.", which ends at index 4, is too short, and later
        // sentences are not tried.
        break;
    }
    QString head = line.left(kShortReplyCut);
    const qsizetype space = head.lastIndexOf(QLatin1Char(' '));
    // With no space beyond index 30, the cut stays inside a word rather than lose half the text.
    if (space > kCutSpaceAbove) head.truncate(space);
    return trimmedEnd(head) + kEllipsis;
}

QString replyWindow(const QString& text, double progress) {
    const QString line = oneLine(text);
    const qsizetype length = line.size();
    if (length <= kWindowMax) return line;
    // std::clamp would let NaN through, and converting that to an integer is undefined.
    const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    const qsizetype spoken = qsizetype(std::round(p * double(length)));
    // For 200 characters at progress 0.5, 100 are spoken, so the window runs from 112 - 58 = 54 to
    // 112. Early on the start would be negative and is held at 0; at progress 1 it is 142 and the
    // window ends with the text.
    qsizetype start = std::max<qsizetype>(0, std::min(length, spoken + kWindowLead) - kWindowLength);
    if (start > 0) {
        const qsizetype space = line.indexOf(QLatin1Char(' '), start);
        // Skips the rest of a broken word, unless its end is 10 or more characters away.
        if (space >= 0 && space - start < kWindowStartSpace) start = space + 1;
    }
    qsizetype end = std::min(start + kWindowLength, length);
    if (end < length) {
        // The search includes index `end` itself, so a word that ends exactly there is kept whole.
        const qsizetype space = line.lastIndexOf(QLatin1Char(' '), end);
        if (space > start + kWindowEndSpaceAbove) end = space;
    }
    QString window = line.mid(start, end - start).trimmed();
    if (start > 0) window.prepend(kEllipsis);
    if (end < length) window.append(kEllipsis);
    return window;
}

QString transcriptTail(const QString& text) {
    const QString line = oneLine(text);
    if (line.size() <= kTailMax) return line;
    QString tail = line.right(kTailLength);
    const qsizetype space = tail.indexOf(QLatin1Char(' '));
    // Drops a word cut at the front when it ends by index 13; a longer remnant stays. A space at
    // index 0 means the tail already starts at a word, and trimmedStart() removes it.
    if (space >= 1 && space <= kTailSpaceUpTo && tail.size() - space - 1 >= kTailKeepAfterSpace) tail = tail.mid(space);
    return kEllipsis + trimmedStart(tail);
}

}  // namespace zivo::buddy_stage
