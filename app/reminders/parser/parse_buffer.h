#pragma once

#include "app/reminders/parser/parsed_part.h"
#include "app/reminders/parser/text_cues.h"

#include <QString>
#include "app/reminders/parser/parser_pattern.h"

#include <optional>
#include <type_traits>
#include <vector>

namespace zivo::reminders {

// The text of one parse. The working text is the input folded for matching
// (ASCII capitals to small letters, typographic apostrophes to "'") with no
// change of length, so every offset in it is the same offset in the input.
// Recognisers blank what they take, so later patterns cannot match it again.
class ParseBuffer {
public:
    explicit ParseBuffer(QString input);

    const QString& input() const { return input_; }
    const QString& working() const { return working_; }
    const std::vector<ParsedPart>& parts() const { return parts_; }
    // What the working text held before any take: enough to rule patterns out.
    const TextCues& cues() const { return cues_; }

    // A match reads the working text in place: read it before any take.
    std::optional<PatternMatch> first(const ParserPattern& pattern) const;
    // The first match that starts at or after `from`, or one without a match.
    PatternMatch matchFrom(const ParserPattern& pattern, qsizetype from) const;

    // Takes every non-overlapping match of `pattern` as a part of `kind`. The
    // matches are those of the working text as it was before the first take,
    // so blanking one match cannot change the next.
    void takeAll(const ParserPattern& pattern, ParsedPartKind kind);

    // Records the whole match as a part of `kind` and blanks it.
    void take(const PatternMatch& match, ParsedPartKind kind);
    void take(qsizetype start, qsizetype end, ParsedPartKind kind);

    // Walks the matches of `pattern` and takes, as a part of `kind`, the first
    // that `read` accepts (answers a value for); that value, or nothing. The
    // walk stops there, so later matches are never looked for and the take
    // changes no text the walk still reads. A caller that knows no match can
    // start before `from` lets the walk begin there.
    template <typename Read>
    auto takeFirstAccepted(const ParserPattern& pattern, ParsedPartKind kind, Read read, qsizetype from = 0)
        -> std::invoke_result_t<Read&, const PatternMatch&> {
        if (!valid_) {
            return std::nullopt;
        }
        ParserPattern::Matches it = pattern.globalMatch(working_, ParserPattern::Subject::knownValid, from);
        for (PatternMatch m = it.next(); m.hasMatch(); m = it.next()) {
            if (auto value = read(m)) {
                take(m, kind);
                return value;
            }
        }
        return std::nullopt;
    }

private:
    QString input_;
    // Whether the working text is valid UTF-16. Blanking whole matches keeps
    // it so, and in text that is not (a lone surrogate) no pattern matches,
    // so this is decided once rather than on every match.
    bool valid_ = false;
    QString working_;
    TextCues cues_;
    std::vector<ParsedPart> parts_;
};

}  // namespace zivo::reminders
