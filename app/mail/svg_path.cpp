/*
 * Builds a QPainterPath from SVG path text in two passes. tokensOf first cuts the text into
 * command letters and numbers, then svgPath walks the tokens, taking as many numbers per step as
 * arity says the current command needs. The walk carries the current point, the start of the
 * subpath and the last control point from one segment to the next, so relative commands, closing
 * and smooth curves depend on the order of the segments.
 */
#include "app/mail/svg_path.h"

#include <QRegularExpression>

#include <vector>

namespace zivo::mail {

namespace {

struct Token {
    QChar command;  // null for a number
    double number = 0;
};

std::vector<Token> tokensOf(const QString& data) {
    // Numbers need no separator between them: a minus sign or a second point starts a new one, so
    // "10-5" gives 10 and -5, and "1.5.5" gives 1.5 and .5.
    static const QRegularExpression pattern(
        QStringLiteral("([MLHVCSZmlhvcsz])|(-?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE]-?\\d+)?)"));
    std::vector<Token> tokens;
    for (auto match = pattern.globalMatch(data); match.hasNext();) {
        const auto m = match.next();
        if (m.capturedLength(1) > 0) {
            tokens.push_back({m.captured(1).front(), 0});
        } else {
            tokens.push_back({QChar(), m.captured(2).toDouble()});
        }
    }
    return tokens;
}

// How many numbers one use of a command takes.
int arity(QChar command) {
    // Zero covers the null command in force before the first letter, which makes svgPath stop on
    // leading numbers.
    switch (command.toUpper().unicode()) {
        case u'H':
        case u'V':
            return 1;
        case u'M':
        case u'L':
            return 2;
        case u'S':
            return 4;
        case u'C':
            return 6;
        default:
            return 0;
    }
}

}  // namespace

QPainterPath svgPath(const QString& data) {
    const std::vector<Token> tokens = tokensOf(data);
    QPainterPath path;
    QPointF current;
    QPointF start;
    // The second control point of the last curve, when the last segment was one.
    QPointF lastControl;
    bool afterCurve = false;
    QChar command;
    std::size_t i = 0;
    while (i < tokens.size()) {
        if (!tokens[i].command.isNull()) {
            command = tokens[i].command;
            ++i;
            if (command.toUpper() == u'Z') {
                path.closeSubpath();
                // A relative command after the close measures from the start of the subpath, not
                // from the last point drawn.
                current = start;
                afterCurve = false;
                // Numbers after a close continue as an absolute line.
                command = u'L';
                continue;
            }
        }
        const int needed = arity(command);
        // Also ends the walk when the data runs out inside a command; the segments already added
        // are kept.
        if (needed == 0 || i + std::size_t(needed) > tokens.size()) break;
        double n[6] = {};
        bool complete = true;
        for (int k = 0; k < needed; ++k) {
            if (!tokens[i + std::size_t(k)].command.isNull()) {
                complete = false;
                break;
            }
            n[k] = tokens[i + std::size_t(k)].number;
        }
        // In "M 1 L 2 3" the M finds one number and then a letter, so the 1 is dropped and reading
        // resumes at L.
        if (!complete) {
            // Too few numbers for the command: drop them and read on.
            while (i < tokens.size() && tokens[i].command.isNull()) ++i;
            continue;
        }
        i += std::size_t(needed);
        const bool relative = command.isLower();
        // An absolute command gets a zero origin, so the same additions serve both cases.
        const QPointF origin = relative ? current : QPointF();
        switch (command.toUpper().unicode()) {
            case u'M':
                current = origin + QPointF(n[0], n[1]);
                start = current;
                path.moveTo(current);
                afterCurve = false;
                command = relative ? u'l' : u'L';
                break;
            case u'L':
                current = origin + QPointF(n[0], n[1]);
                path.lineTo(current);
                afterCurve = false;
                break;
            case u'H':
                current.setX((relative ? current.x() : 0) + n[0]);
                path.lineTo(current);
                afterCurve = false;
                break;
            case u'V':
                current.setY((relative ? current.y() : 0) + n[0]);
                path.lineTo(current);
                afterCurve = false;
                break;
            case u'C': {
                const QPointF c1 = origin + QPointF(n[0], n[1]);
                const QPointF c2 = origin + QPointF(n[2], n[3]);
                current = origin + QPointF(n[4], n[5]);
                path.cubicTo(c1, c2, current);
                lastControl = c2;
                afterCurve = true;
                break;
            }
            case u'S': {
                // Mirrors the last control point through the current point: with current (10,0)
                // and control (8,4) the new one is (12,-4). Without a curve just before, the
                // current point itself is used.
                const QPointF c1 = afterCurve ? current * 2 - lastControl : current;
                const QPointF c2 = origin + QPointF(n[0], n[1]);
                current = origin + QPointF(n[2], n[3]);
                path.cubicTo(c1, c2, current);
                lastControl = c2;
                afterCurve = true;
                break;
            }
            default:
                break;
        }
    }
    return path;
}

}  // namespace zivo::mail
