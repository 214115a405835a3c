#pragma once

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/reminders/model/repeat.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace zivo::reminders {

// One reminder. Immutable: a change is a copy (copyWith).
class Reminder {
public:
    Reminder(QString id, QString title, QString notes, LocalDateTime due, Repeat repeat, LocalDateTime createdAt,
             std::optional<LocalDateTime> completedAt = std::nullopt,
             std::optional<LocalDateTime> snoozedUntil = std::nullopt, int nudgeCount = 0,
             QList<qint64> notificationIds = {}, bool isAlarm = false);

    // A new reminder with a fresh id; the caller passes the creation time.
    static Reminder create(QString title, LocalDateTime due, LocalDateTime createdAt, Repeat repeat = Repeat::none(),
                           bool isAlarm = false);

    // The current time in microseconds since the epoch in base 36, then 8
    // base-36 characters from the process's cryptographically secure source.
    static QString newId();
    static QString newId(Instant now);

    // Every field given replaces its own; id, notes and createdAt are always
    // kept. An optional field is emptied only through its clear flag, which
    // wins over a value given for the same field.
    struct Changes {
        std::optional<QString> title{};
        std::optional<LocalDateTime> due{};
        std::optional<Repeat> repeat{};
        std::optional<LocalDateTime> completedAt{};
        std::optional<LocalDateTime> snoozedUntil{};
        std::optional<int> nudgeCount{};
        std::optional<QList<qint64>> notificationIds{};
        std::optional<bool> isAlarm{};
        bool clearCompletedAt = false;
        bool clearSnoozedUntil = false;
    };
    Reminder copyWith(const Changes& changes) const;

    const QString& id() const { return id_; }
    const QString& title() const { return title_; }
    const QString& notes() const { return notes_; }
    LocalDateTime due() const { return due_; }
    const Repeat& repeat() const { return repeat_; }
    LocalDateTime createdAt() const { return createdAt_; }
    std::optional<LocalDateTime> completedAt() const { return completedAt_; }
    std::optional<LocalDateTime> snoozedUntil() const { return snoozedUntil_; }
    int nudgeCount() const { return nudgeCount_; }
    const QList<qint64>& notificationIds() const { return notificationIds_; }
    bool isAlarm() const { return isAlarm_; }

    bool isCompleted() const { return completedAt_.has_value(); }
    // snoozedUntil when present, else due: what listing, grouping and the
    // overdue test go by.
    LocalDateTime effectiveTime() const { return snoozedUntil_.value_or(due_); }
    // Not completed and its effective time strictly before now.
    bool isOverdue(LocalDateTime now) const;

    Json toJson() const;
    // Lenient: a missing or unreadable field takes its default (`now` for the
    // due and creation times). A map without a text id, or with a field of the
    // wrong JSON type, is rejected: nothing, with the reason in `error`.
    static std::optional<Reminder> fromJson(const Json& value, LocalDateTime now,
                                            const LocalZone& zone = LocalZone::system(), QString* error = nullptr);

    // For logs: Reminder(id, "title", due: ..., daily, done, snoozed→...)
    QString toString() const;

    friend bool operator==(const Reminder& a, const Reminder& b);

private:
    QString id_;
    QString title_;
    QString notes_;
    LocalDateTime due_;
    Repeat repeat_;
    LocalDateTime createdAt_;
    std::optional<LocalDateTime> completedAt_;
    std::optional<LocalDateTime> snoozedUntil_;
    int nudgeCount_ = 0;
    QList<qint64> notificationIds_;
    bool isAlarm_ = false;
};

size_t qHash(const Reminder& value, size_t seed = 0) noexcept;

}  // namespace zivo::reminders
