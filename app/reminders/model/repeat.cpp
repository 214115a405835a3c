/*
 * Builds recurrence rules, turns them into names, labels and JSON, and reads them back. The
 * factories are where values are filtered, and fromJson ends in those same factories, so a stored
 * rule meets the same limits as one built in code. Days stay in first-seen order; label and toJson
 * therefore sort them, while equality and hashing disregard their order.
 */
#include "app/reminders/model/repeat.h"

#include "app/base/enum_names.h"

#include <QHashFunctions>
#include <QStringList>

#include <algorithm>
#include <array>

namespace zivo::reminders {

namespace {

// These names are what toJson writes and fromJson looks up. After renaming one, stored rules with
// the old name would no longer match and would read as "once". The list follows the order of
// RepeatKind.
constexpr auto kKindNames =
    enumNames<RepeatKind>({"none", "daily", "weekdays", "customDays", "weekly", "monthly", "yearly"});
// Monday sits at index 0, so weekday d is read at d - 1: day 3 is "Wed".
constexpr std::array<const char*, 7> kDayLabels{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Out of range means dropped, not clamped: 0 and 32 both give nothing. 31 is kept even though some
// months are shorter; fitting it to a month is left to the date arithmetic.
std::optional<int> validDayOfMonth(std::optional<int> day) {
    if (day && *day >= 1 && *day <= 31) return day;
    return std::nullopt;
}

// Sorts a copy, so the rule itself keeps the order in which its days were given.
QList<int> sortedDays(const QList<int>& days) {
    QList<int> sorted = days;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

}  // namespace

QString repeatKindName(RepeatKind kind) {
    return kKindNames.name(kind);
}

std::optional<RepeatKind> repeatKindFromName(const QString& name) {
    return kKindNames.fromName(name);
}

QString toString(RepeatKind kind) {
    return kKindNames.qualified("RepeatKind", kind);
}

// For {3, 9, 1, 3} this keeps {3, 1}. Equality relies on the list having no duplicates.
Repeat Repeat::customDays(const QList<int>& days) {
    QList<int> kept;
    for (const int day : days) {
        if (day >= 1 && day <= 7 && !kept.contains(day)) kept.append(day);
    }
    return Repeat{RepeatKind::customDays, kept};
}

Repeat Repeat::monthly(std::optional<int> dayOfMonth) {
    return Repeat{RepeatKind::monthly, {}, validDayOfMonth(dayOfMonth)};
}

Repeat Repeat::yearly(std::optional<int> dayOfMonth) {
    return Repeat{RepeatKind::yearly, {}, validDayOfMonth(dayOfMonth)};
}

QString Repeat::label() const {
    switch (kind_) {
        case RepeatKind::none:
            return QStringLiteral("Once");
        case RepeatKind::daily:
            return QStringLiteral("Every day");
        case RepeatKind::weekdays:
            return QStringLiteral("Every weekday");
        case RepeatKind::customDays: {
            // Reached when no days were given or all of them were filtered out.
            if (days_.isEmpty()) return QStringLiteral("Custom");
            QStringList names;
            for (const int day : sortedDays(days_)) names.append(QString::fromLatin1(kDayLabels[size_t(day - 1)]));
            return names.join(QStringLiteral(", "));
        }
        case RepeatKind::weekly:
            return QStringLiteral("Every week");
        case RepeatKind::monthly:
            return QStringLiteral("Every month");
        case RepeatKind::yearly:
            return QStringLiteral("Every year");
    }
    // Every enumerator returns above, so only a value outside the enum gets here. As the switch
    // has no default, compilers can warn when a new kind is not handled.
    return {};
}

QString Repeat::toString() const {
    QString text = QStringLiteral("Repeat(") + repeatKindName(kind_);
    if (!days_.isEmpty()) {
        QStringList parts;
        for (const int day : days_) parts.append(QString::number(day));
        text += QStringLiteral(" {") + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (dayOfMonth_) text += QStringLiteral(" day=") + QString::number(*dayOfMonth_);
    return text + QLatin1Char(')');
}

Json Repeat::toJson() const {
    Json out = Json::object();
    out["kind"] = json::fromQString(kKindNames.name(kind_));
    // A customDays rule writes its list even when empty. Sorting makes equal rules such as {3, 1}
    // and {1, 3} produce the same JSON.
    if (kind_ == RepeatKind::customDays) {
        Json days = Json::array();
        for (const int day : sortedDays(days_)) days.push_back(day);
        out["days"] = std::move(days);
    }
    if (dayOfMonth_) out["dayOfMonth"] = *dayOfMonth_;
    return out;
}

std::optional<Repeat> Repeat::fromJson(const Json& value, QString* error) {
    if (!value.is_object()) return Repeat::none();

    RepeatKind kind = RepeatKind::none;
    // A kind that is missing, not text or unknown falls back to "once" and does not fail.
    if (const auto it = value.find("kind"); it != value.end() && it->is_string())
        kind = repeatKindFromName(json::toQString(*it)).value_or(RepeatKind::none);

    std::optional<int> dayOfMonth;
    // This runs before the kind is looked at, so a daily rule with text under dayOfMonth is
    // rejected as well, though a daily rule would not use the number.
    if (const auto it = value.find("dayOfMonth"); it != value.end() && !it->is_null()) {
        dayOfMonth = json::truncatedInt(*it);
        if (!dayOfMonth) {
            if (error) *error = QStringLiteral("repeat dayOfMonth is not a number");
            return std::nullopt;
        }
    }

    switch (kind) {
        case RepeatKind::none:
            return Repeat::none();
        case RepeatKind::daily:
            return Repeat::daily();
        case RepeatKind::weekdays:
            return Repeat::weekdays();
        case RepeatKind::weekly:
            return Repeat::weekly();
        // Entries that give no number are skipped. Without a usable list the rule stays customDays
        // with no days, and so has no occurrences.
        case RepeatKind::customDays: {
            QList<int> days;
            if (const auto it = value.find("days"); it != value.end() && it->is_array()) {
                for (const auto& item : *it) {
                    if (const auto day = json::truncatedInt(item)) days.append(*day);
                }
            }
            return Repeat::customDays(days);
        }
        case RepeatKind::monthly:
            return Repeat::monthly(dayOfMonth);
        case RepeatKind::yearly:
            return Repeat::yearly(dayOfMonth);
    }
    return Repeat::none();
}

bool operator==(const Repeat& a, const Repeat& b) {
    if (a.kind_ != b.kind_ || a.dayOfMonth_ != b.dayOfMonth_ || a.days_.size() != b.days_.size()) return false;
    // With equal sizes and no duplicates, finding each day of a in b proves the sets equal. With
    // duplicates it would not: {1, 1} against {1, 2} would pass.
    return std::all_of(a.days_.begin(), a.days_.end(), [&](int day) { return b.days_.contains(day); });
}

size_t qHash(const Repeat& value, size_t seed) noexcept {
    // The commutative hash gives {3, 1} and {1, 3} the same value, as operator== calls them equal.
    const size_t daysHash = qHashRangeCommutative(value.days().begin(), value.days().end(), 0);
    return qHashMulti(seed, int(value.kind()), value.dayOfMonth().value_or(0), value.dayOfMonth().has_value(),
                      daysHash);
}

}  // namespace zivo::reminders
