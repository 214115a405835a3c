#pragma once

#include "app/reminders/parser/parsed_part.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>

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

    std::optional<QRegularExpressionMatch> first(const QRegularExpression& pattern) const;

    // All non-overlapping matches against the working text as it is now; a take
    // made while walking them does not change the list.
    std::vector<QRegularExpressionMatch> matches(const QRegularExpression& pattern) const;

    // Records the whole match as a part of `kind` and blanks it.
    void take(const QRegularExpressionMatch& match, ParsedPartKind kind);
    void take(qsizetype start, qsizetype end, ParsedPartKind kind);

    // Walks the matches of `pattern` and takes, as a part of `kind`, the first
    // that `read` accepts (answers a value for); that value, or nothing.
    template <typename Read>
    auto takeFirstAccepted(const QRegularExpression& pattern, ParsedPartKind kind, Read read)
        -> std::invoke_result_t<Read&, const QRegularExpressionMatch&> {
        for (const QRegularExpressionMatch& m : matches(pattern)) {
            if (auto value = read(m)) {
                take(m, kind);
                return value;
            }
        }
        return std::nullopt;
    }

private:
    QString input_;
    QString working_;
    std::vector<ParsedPart> parts_;
};

}  // namespace zivo::reminders
