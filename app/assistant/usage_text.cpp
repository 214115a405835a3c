/*
 * Builds the usage chip's label and its tooltip as plain text. Both read the usage map through
 * small helpers that put 0 or an empty map in place of a missing or wrongly typed field, so a
 * partial map still gives complete tooltip lines. The label is stricter: without a `today` map it
 * gives nothing.
 */
#include "app/assistant/usage_text.h"

#include "app/backend_link/json_fields.h"

#include <QStringList>

#include <cmath>

namespace zivo::assistant {
namespace {

double numberAt(const Json& map, const char* key) {
    const Json* value = fieldOf(map, key);
    return value && value->is_number() ? value->get<double>() : 0.0;
}

// The fallback is static because a reference to it is returned and has to outlive the call.
const Json& mapAt(const Json& map, const char* key) {
    static const Json empty = Json::object();
    const Json* value = fieldOf(map, key);
    return value && value->is_object() ? *value : empty;
}

QString dayLine(const char* label, const Json& day) {
    return QStringLiteral("%1: %2 requests · %3 in (%4 cached) · %5 out · %6 web searches · %7")
        .arg(QString::fromLatin1(label), formatCount(numberAt(day, "requests")),
             formatCount(numberAt(day, "input_tokens")), formatCount(numberAt(day, "cached_tokens")),
             formatCount(numberAt(day, "output_tokens")), formatCount(numberAt(day, "web_searches")),
             formatCost(numberAt(day, "cost")));
}

}  // namespace

QString formatCount(double number) {
    const double whole = std::trunc(number);
    if (!std::isfinite(whole)) return QStringLiteral("0");
    const QString digits = QString::number(std::fabs(whole), 'f', 0);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: 12345 gets one at index 2,
        // with three to go, and reads 12,345. The index check keeps 123 from starting with a
        // comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += u',';
        grouped += digits[i];
    }
    // The sign is added after grouping so that it is not counted as a digit; -0.5 truncates to
    // zero and reads 0 without a sign.
    return whole < 0 ? u'-' + grouped : grouped;
}

QString formatCost(double number) {
    if (!std::isfinite(number)) number = 0;
    // The limit is tested before rounding: 0.0099 keeps four decimals, 0.01 gets two, and zero
    // reads $0.0000.
    return u'$' + QString::number(number, 'f', number < 0.01 ? 4 : 2);
}

std::optional<QString> usageLabel(const Json& usage, bool compact) {
    if (!isMapAt(usage, "today")) return std::nullopt;
    const Json& today = usage["today"];
    // Only an explicit false counts as unpriced; with `priced` missing or of another type the cost
    // is shown.
    const bool unpriced = fieldOf(usage, "priced") && usage["priced"] == Json(false);
    const QString amount = unpriced ? formatCount(numberAt(today, "input_tokens") + numberAt(today, "output_tokens")) +
                                          QStringLiteral(" tokens")
                                    : formatCost(numberAt(today, "cost"));
    if (compact) return QStringLiteral("Today ") + amount;
    const double requests = std::trunc(numberAt(today, "requests"));
    return QStringLiteral("Today %1 · %2 AI %3")
        .arg(amount, QString::number(requests, 'f', 0),
             requests == 1 ? QStringLiteral("request") : QStringLiteral("requests"));
}

QString usageDetails(const Json& usage, const std::optional<QString>& model) {
    QStringList lines;
    lines.append(QStringLiteral("OpenAI usage") + (model ? QStringLiteral(" · ") + *model : QString()) +
                 QStringLiteral(" (estimated)"));
    lines.append(dayLine("Today", mapAt(usage, "today")));
    lines.append(dayLine("All time", mapAt(usage, "total")));
    const Json& mail = mapAt(usage, "mail_ai");
    const Json* today = fieldOf(mail, "today");
    const Json* cap = fieldOf(mail, "cap");
    // The line needs both numbers; with either one missing it is left out rather than shown with a
    // 0.
    if (today && today->is_number() && cap && cap->is_number()) {
        lines.append(QStringLiteral("Mail sorting: %1 of %2 emails today")
                         .arg(formatCount(today->get<double>()), formatCount(cap->get<double>())));
    }
    lines.append(QStringLiteral("Exact billing: ") + QString::fromLatin1(kModelUsagePage));
    return lines.join(u'\n');
}

}  // namespace zivo::assistant
