/*
 * Turns a spoken request into one of the Memory commands with anchored patterns. The request is
 * first brought to one plain form, and the patterns are written for that form, so they must be
 * matched against text from normalizedRequest(). They are tried in a fixed order, and a request
 * that fits none, or that names no known position, gives nothing.
 */
#include "app/memory/memory_command.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace zivo::memory {

namespace {

QRegularExpression compiled(const char* text) {
    QRegularExpression expression(QString::fromLatin1(text));
    expression.optimize();
    return expression;
}

struct Patterns {
    QRegularExpression outside = compiled("[^a-z0-9' ]");
    QRegularExpression space = compiled("\\s+");
    // The group repeats, so "ok hey zivo " goes in one match; the space needed after each word
    // keeps a request of "please" alone from becoming empty.
    QRegularExpression openers = compiled("^(?:ok(?:ay)? |so |hey |please |zivo )+");
    QRegularExpression closer = compiled(" (?:please|zivo)$");
    // A length such as "for an hour" is accepted but not passed on; the command says only that
    // Memory is to pause.
    QRegularExpression pause =
        compiled("^(?:pause|stop|turn off) (?:the )?memory(?: for (?:now|a while|an hour))?$|^stop remembering$");
    QRegularExpression resume =
        compiled("^(?:resume|restart|unpause|start|turn on) (?:the )?memory$|^(?:start|keep) remembering$");
    // The last optional "please" serves requests ending in "please zivo", of which
    // normalizedRequest() drops only "zivo".
    QRegularExpression tasks = compiled(
        "^(?:what are|what s|whats|what is|tell me|read|list|show)(?: me)?(?: my| the)? (?:important|main|key) "
        "(?:tasks?|things|points?|items?)(?: (?:for )?today)?(?: please)?$");
    // The preposition is matched ahead of the capture, so the topic starts after it.
    QRegularExpression decide =
        compiled("^what (?:did|have) (?:we|i|they|you) (?:decide|agree|say)(?: on| about| for| regarding)? (.+)$");
    QRegularExpression article = compiled("^(?:the|a|an) ");
    // The second form needs a closing noun: "remind me about the second one" is a Memory request,
    // "remind me about lunch" is not.
    QRegularExpression remind = compiled(
        "^(?:make|create|set|add) (?:a )?reminder (?:for|from|about) (?:the )?(\\w+)(?: one| item| point| task)?$"
        "|^remind me (?:about|of) (?:the )?(\\w+)(?: one| item| point| task)$");
};

const Patterns& patterns() {
    // Built at the first request and shared from then on, so the patterns are compiled once.
    static const Patterns shared;
    return shared;
}

// Positions count from 0; "last" is -1, as the length of the list is not known here.
std::optional<int> positionOf(const QString& word) {
    static const std::array<std::pair<const char*, int>, 16> words{{{"first", 0},
                                                                    {"1st", 0},
                                                                    {"one", 0},
                                                                    {"second", 1},
                                                                    {"2nd", 1},
                                                                    {"two", 1},
                                                                    {"third", 2},
                                                                    {"3rd", 2},
                                                                    {"three", 2},
                                                                    {"fourth", 3},
                                                                    {"4th", 3},
                                                                    {"four", 3},
                                                                    {"fifth", 4},
                                                                    {"5th", 4},
                                                                    {"five", 4},
                                                                    {"last", -1}}};
    for (const auto& [text, index] : words)
        if (word == QLatin1String(text)) return index;
    return std::nullopt;
}

// Kinds other than remindItem keep index 0, the same as "first", so the index has a meaning only
// for remindItem.
MemoryCommand command(MemoryCommand::Kind kind, QString query = {}, int index = 0) {
    return MemoryCommand{kind, std::move(query), index};
}

}  // namespace

// "Hey Zivo, what did we decide about the launch, please?" ends as "what did we decide about the
// launch".
QString normalizedRequest(const QString& text) {
    const Patterns& p = patterns();
    QString out = text.toLower();
    out.replace(QChar(0x2019), QLatin1Char('\''));
    out.replace(p.outside, QStringLiteral(" "));
    out.replace(p.space, QStringLiteral(" "));
    out = out.trimmed();
    // Only the first match of each goes, as a run of openers is one match.
    if (const auto opener = p.openers.match(out); opener.hasMatch())
        out.remove(opener.capturedStart(), opener.capturedLength());
    if (const auto closer = p.closer.match(out); closer.hasMatch())
        out.remove(closer.capturedStart(), closer.capturedLength());
    return out;
}

std::optional<MemoryCommand> parseMemoryCommand(const QString& text) {
    const Patterns& p = patterns();
    const QString request = normalizedRequest(text);
    if (p.pause.match(request).hasMatch()) return command(MemoryCommand::Kind::pause);
    if (p.resume.match(request).hasMatch()) return command(MemoryCommand::Kind::resume);
    if (p.tasks.match(request).hasMatch()) return command(MemoryCommand::Kind::tasks);
    if (const auto decided = p.decide.match(request); decided.hasMatch()) {
        // For "what did we decide about the launch" the capture is "the launch", and without its
        // article the topic is "launch".
        QString topic = decided.captured(1);
        if (const auto article = p.article.match(topic); article.hasMatch())
            topic.remove(article.capturedStart(), article.capturedLength());
        topic = topic.trimmed();
        if (!topic.isEmpty()) return command(MemoryCommand::Kind::decide, topic);
    }
    if (const auto remind = p.remind.match(request); remind.hasMatch()) {
        // Only one of the two forms matches, and the start of a group that took no part is -1.
        const QString word = remind.capturedStart(1) >= 0 ? remind.captured(1) : remind.captured(2);
        // "remind me of the milk item" fits the pattern, but "milk" is no position, so the request
        // is not a command.
        if (const auto index = positionOf(word)) return command(MemoryCommand::Kind::remindItem, {}, *index);
    }
    return std::nullopt;
}

}  // namespace zivo::memory
