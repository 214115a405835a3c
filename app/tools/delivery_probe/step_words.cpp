/*
 * Cuts one script line into words for the step scripts. jsonEnd finds where a JSON value stops by
 * counting brackets, and splitStep leaves the judgement of the content to the JSON parser. One bad
 * value rejects the whole line.
 */
#include "app/tools/delivery_probe/step_words.h"

namespace zivo::probe {

namespace {

// The end (exclusive) of the JSON value that starts at `start`, or -1.
qsizetype jsonEnd(const QString& line, qsizetype start) {
    // Bracket kinds are not told apart: `[1}` is taken as one span here and refused by the parser
    // in splitStep.
    int depth = 0;
    bool inString = false;
    for (qsizetype i = start; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inString) {
            if (c == QLatin1Char('\\')) {
                // Steps over the escaped character, so `\"` does not end the string.
                ++i;
            } else if (c == QLatin1Char('"')) {
                inString = false;
                // A string at depth 0 is the whole value; inside an object or list the scan goes
                // on.
                if (depth == 0) return i + 1;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            inString = true;
        } else if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
            if (--depth == 0) return i + 1;
        }
    }
    return -1;
}

}  // namespace

// JSON is recognised at the start of a word. `5` stays plain text with no json, and `a"b c"`
// splits at its blank. A blank line gives an empty list, not none.
std::optional<std::vector<StepWord>> splitStep(const QString& line) {
    std::vector<StepWord> words;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        const QChar c = line[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('{') || c == QLatin1Char('[')) {
            const qsizetype end = jsonEnd(line, i);
            if (end < 0) return std::nullopt;
            const QString text = line.mid(i, end - i);
            Json value = Json::parse(text.toStdString(), nullptr, false);
            if (value.is_discarded()) return std::nullopt;
            words.push_back({text, std::move(value)});
            i = end;
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && !line[end].isSpace()) ++end;
        words.push_back({line.mid(i, end - i), std::nullopt});
        i = end;
    }
    return words;
}

}  // namespace zivo::probe
