/*
 * Turns the usage map into the text of the header's chip and its tooltip. The map is read through
 * two tolerant helpers, so a missing or wrongly typed field becomes zero or null before any text
 * is made. The label and the tooltip differ in what they do without a "today" map: the label gives
 * nothing, while the tooltip still prints its lines with zeros. The number formatters are used by
 * both, so the same value reads alike in either place.
 */
#include "app/home/usage_chip_text.h"

#include <QStringList>

#include <cmath>

namespace zivo::home {

namespace {

// The provider's own usage page, where exact billing is.
constexpr const char* kBillingAddress = "https://platform.openai.com/usage";

// A missing key, a value that is not a number and a non-finite value all read as 0, so callers can
// add and format without checks of their own.
double number(const Json& map, const char* key) {
    if (!map.is_object()) return 0;
    const auto it = map.find(key);
    if (it == map.end() || !it->is_number()) return 0;
    const double value = it->get<double>();
    return std::isfinite(value) ? value : 0;
}

// The pointer refers into the given map, so it is good only while that map lives and is not
// changed.
const Json* mapField(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    return it != map.end() && it->is_object() ? &*it : nullptr;
}

// Keys missing from the day read as 0, so an empty map still gives a complete line.
QString dayLine(const QString& label, const Json& day) {
    return label + QStringLiteral(": ") + formatCount(number(day, "requests")) + QStringLiteral(" requests · ") +
           formatCount(number(day, "input_tokens")) + QStringLiteral(" in (") +
           formatCount(number(day, "cached_tokens")) + QStringLiteral(" cached) · ") +
           formatCount(number(day, "output_tokens")) + QStringLiteral(" out · ") +
           formatCount(number(day, "web_searches")) + QStringLiteral(" web searches · ") +
           formatCost(number(day, "cost"));
}

}  // namespace

// Commas go in from the right, so an insertion never shifts the positions still to come: 1234567
// becomes 1234,567 and then 1,234,567. The sign is added last and is left off when the digits are
// just 0, so -0.5 reads "0" and not "-0".
QString formatCount(double value) {
    if (!std::isfinite(value)) value = 0;
    const bool negative = value < 0;
    QString digits = QString::number(static_cast<long long>(std::trunc(std::fabs(value))));
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
    return negative && digits != u"0" ? QStringLiteral("-") + digits : digits;
}

// Small sums would vanish at two decimals: 0.0042 reads "$0.0042", while 0.03 reads "$0.03". Zero
// falls in the small range too and reads "$0.0000".
QString formatCost(double value) {
    if (!std::isfinite(value)) value = 0;
    return QStringLiteral("$") + QString::number(value, 'f', value < 0.01 ? 4 : 2);
}

std::optional<QString> usageChipLabel(const Json& usage, bool compact) {
    const Json* today = mapField(usage, "today");
    if (!today) return std::nullopt;
    // Only an explicit false turns the price off; without the key the usage counts as priced. An
    // unpriced day shows input plus output tokens instead of a cost.
    const bool priced = !(usage.contains("priced") && usage["priced"] == Json(false));
    const QString amount = priced ? formatCost(number(*today, "cost"))
                                  : formatCount(number(*today, "input_tokens") + number(*today, "output_tokens")) +
                                        QStringLiteral(" tokens");
    if (compact) return QStringLiteral("Today ") + amount;
    const double requests = number(*today, "requests");
    return QStringLiteral("Today ") + amount + QStringLiteral(" · ") + formatCount(requests) +
           (requests == 1 ? QStringLiteral(" AI request") : QStringLiteral(" AI requests"));
}

QString usageChipDetails(const Json& usage, const std::optional<QString>& model) {
    QStringList lines;
    lines << QStringLiteral("OpenAI usage") + (model ? QStringLiteral(" · ") + *model : QString()) +
                 QStringLiteral(" (estimated)");
    // Stands in for a missing day or total, so both lines appear whatever the map holds.
    const Json empty = Json::object();
    const Json* today = mapField(usage, "today");
    const Json* total = mapField(usage, "total");
    lines << dayLine(QStringLiteral("Today"), today ? *today : empty);
    lines << dayLine(QStringLiteral("All time"), total ? *total : empty);
    if (const Json* mail = mapField(usage, "mail_ai")) {
        // The mail line needs both numbers, since a count without its cap, or the reverse, would
        // make no sentence. Both lookups are checked against end() before they are read.
        const auto mailToday = mail->find("today");
        const auto cap = mail->find("cap");
        if (mailToday != mail->end() && mailToday->is_number() && cap != mail->end() && cap->is_number()) {
            lines << QStringLiteral("Mail sorting: ") + formatCount(mailToday->get<double>()) + QStringLiteral(" of ") +
                         formatCount(cap->get<double>()) + QStringLiteral(" emails today");
        }
    }
    lines << QStringLiteral("Exact billing: ") + QString::fromLatin1(kBillingAddress);
    return lines.join(u'\n');
}

}  // namespace zivo::home
