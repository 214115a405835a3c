#pragma once

#include "app/base/json_value.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace zivo::reminders {

// Stored by member name; the order is the stored order of the kinds.
enum class RepeatKind { none, daily, weekdays, customDays, weekly, monthly, yearly };

QString repeatKindName(RepeatKind kind);
std::optional<RepeatKind> repeatKindFromName(const QString& name);
// "RepeatKind.daily"
QString toString(RepeatKind kind);

// A reminder's recurrence. Immutable; weekdays are Monday = 1 ... Sunday = 7.
class Repeat {
public:
    // The rule "once", the default wherever a recurrence is optional.
    Repeat() = default;

    static Repeat none() { return Repeat{}; }
    static Repeat daily() { return Repeat{RepeatKind::daily}; }
    static Repeat weekdays() { return Repeat{RepeatKind::weekdays}; }
    static Repeat weekly() { return Repeat{RepeatKind::weekly}; }
    // Keeps the values 1..7 once each, in the order first seen.
    static Repeat customDays(const QList<int>& days);
    // A day outside 1..31 is dropped: the rule then uses the due date's day.
    static Repeat monthly(std::optional<int> dayOfMonth = std::nullopt);
    static Repeat yearly(std::optional<int> dayOfMonth = std::nullopt);

    RepeatKind kind() const { return kind_; }
    // The weekdays of a customDays rule, each once, in the order given; empty
    // for every other kind. Compared as a set.
    const QList<int>& days() const { return days_; }
    std::optional<int> dayOfMonth() const { return dayOfMonth_; }

    // Display text: "Once", "Every day", "Mon, Wed", ...
    QString label() const;
    // For logs: "Repeat(customDays {3, 1})", "Repeat(monthly day=31)".
    QString toString() const;

    Json toJson() const;
    // Not a map gives the "once" rule; a dayOfMonth that is neither a number
    // nor null fails (nothing, with the reason in `error`).
    static std::optional<Repeat> fromJson(const Json& value, QString* error = nullptr);

    friend bool operator==(const Repeat& a, const Repeat& b);

private:
    explicit Repeat(RepeatKind kind, QList<int> days = {}, std::optional<int> dayOfMonth = std::nullopt)
        : kind_(kind), days_(std::move(days)), dayOfMonth_(dayOfMonth) {}

    RepeatKind kind_ = RepeatKind::none;
    QList<int> days_;
    std::optional<int> dayOfMonth_;
};

size_t qHash(const Repeat& value, size_t seed = 0) noexcept;

}  // namespace zivo::reminders
