/*
 * Builds, copies, stores and compares reminders. The current time comes in as an argument, except
 * in the newId() without parameters, which reads the system clock. toJson and fromJson are a pair
 * sharing key names, and fromJson constructs a Reminder only after its checks have passed.
 * Equality and qHash go over the same eleven fields, so a new field belongs in both, as well as in
 * the JSON pair and the positional constructor calls.
 */
#include "app/reminders/model/reminder.h"

#include <QHashFunctions>
#include <QRandomGenerator>

namespace zivo::reminders {

namespace {

// Digits above 9 come out as lowercase letters: 35 is "z", 36 is "10". There is no padding, so the
// length grows with the value.
QString base36(quint64 value) {
    return QString::number(value, 36);
}

// Taking an optional lets due_ and createdAt_ go through the same function as the times that may
// be absent. An absent time becomes null, so its key is still written.
Json dateTimeJson(std::optional<LocalDateTime> value) {
    return value ? json::fromQString(value->toString()) : Json(nullptr);
}

// A missing key and a value that is not text both give nothing, so a number under "due" leads to
// the fallback time in fromJson, not to a rejection.
std::optional<LocalDateTime> readDateTime(const Json& map, const char* key, const LocalZone& zone) {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string()) return std::nullopt;
    return LocalDateTime::parse(json::toQString(*it), zone);
}

// Treats a missing key and an explicit null alike. Callers ask this before value.at(key), so at()
// is reached only for a key that is there.
bool absentOrNull(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() || it->is_null();
}

}  // namespace

// Stores the values as given and checks none of them; the checks on stored data are in fromJson.
Reminder::Reminder(QString id, QString title, QString notes, LocalDateTime due, Repeat repeat, LocalDateTime createdAt,
                   std::optional<LocalDateTime> completedAt, std::optional<LocalDateTime> snoozedUntil, int nudgeCount,
                   QList<qint64> notificationIds, bool isAlarm)
    : id_(std::move(id)),
      title_(std::move(title)),
      notes_(std::move(notes)),
      due_(due),
      repeat_(std::move(repeat)),
      createdAt_(createdAt),
      completedAt_(completedAt),
      snoozedUntil_(snoozedUntil),
      nudgeCount_(nudgeCount),
      notificationIds_(std::move(notificationIds)),
      isAlarm_(isAlarm) {}

// The list is positional, and due and createdAt have the same type, so swapping them would still
// compile.
Reminder Reminder::create(QString title, LocalDateTime due, LocalDateTime createdAt, Repeat repeat, bool isAlarm) {
    return Reminder{newId(),   std::move(title), QString(),    due, std::move(repeat),
                    createdAt, std::nullopt,     std::nullopt, 0,   {},
                    isAlarm};
}

QString Reminder::newId() {
    // The tick of system_clock differs between platforms; the cast brings it to microseconds, the
    // unit newId(Instant) counts in.
    return newId(std::chrono::time_point_cast<Microseconds>(std::chrono::system_clock::now()));
}

QString Reminder::newId(Instant now) {
    const qint64 micros = now.time_since_epoch().count();
    // A clock set before 1970 gives a negative count, which the unsigned cast would wrap to a huge
    // number (-1 to 2^64 - 1). Held at 0, the time part is then just "0".
    QString id = base36(quint64(std::max<qint64>(micros, 0)));
    // QRandomGenerator::system() is the operating system's secure source,
    // shared by the whole process; bounded() draws uniformly.
    QRandomGenerator* random = QRandomGenerator::system();
    // Each draw is 0..35 and so exactly one base-36 digit. Two ids made in the same microsecond
    // differ only through these 8 characters, about 2.8 trillion combinations.
    for (int i = 0; i < 8; ++i) id += base36(random->bounded(36u));
    return id;
}

Reminder Reminder::copyWith(const Changes& changes) const {
    // Starting from a full copy is what keeps id, notes and createdAt: no branch below touches
    // them.
    Reminder copy = *this;
    if (changes.title) copy.title_ = *changes.title;
    if (changes.due) copy.due_ = *changes.due;
    if (changes.repeat) copy.repeat_ = *changes.repeat;
    // The flag is tested first: a change with both completedAt and clearCompletedAt set yields an
    // open reminder.
    if (changes.clearCompletedAt)
        copy.completedAt_.reset();
    else if (changes.completedAt)
        copy.completedAt_ = changes.completedAt;
    if (changes.clearSnoozedUntil)
        copy.snoozedUntil_.reset();
    else if (changes.snoozedUntil)
        copy.snoozedUntil_ = changes.snoozedUntil;
    if (changes.nudgeCount) copy.nudgeCount_ = *changes.nudgeCount;
    if (changes.notificationIds) copy.notificationIds_ = *changes.notificationIds;
    if (changes.isAlarm) copy.isAlarm_ = *changes.isAlarm;
    return copy;
}

// A snooze hides a due time already passed: due 09:00 and snoozed until 10:00 is not overdue at
// 09:30, nor at exactly 10:00.
bool Reminder::isOverdue(LocalDateTime now) const {
    return !isCompleted() && effectiveTime() < now;
}

// The completion and snooze times are written as null when absent, which fromJson reads back as
// absent.
Json Reminder::toJson() const {
    Json ids = Json::array();
    for (const qint64 id : notificationIds_) ids.push_back(id);
    Json out = Json::object();
    out["id"] = json::fromQString(id_);
    out["title"] = json::fromQString(title_);
    out["notes"] = json::fromQString(notes_);
    out["due"] = dateTimeJson(due_);
    out["repeat"] = repeat_.toJson();
    out["createdAt"] = dateTimeJson(createdAt_);
    out["completedAt"] = dateTimeJson(completedAt_);
    out["snoozedUntil"] = dateTimeJson(snoozedUntil_);
    out["nudgeCount"] = nudgeCount_;
    out["notificationIds"] = std::move(ids);
    out["isAlarm"] = isAlarm_;
    return out;
}

// Checks run in order and stop at the first failure, so `error` holds one reason. On success it is
// left untouched.
std::optional<Reminder> Reminder::fromJson(const Json& value, LocalDateTime now, const LocalZone& zone,
                                           QString* error) {
    const auto fail = [error](const char* why) -> std::optional<Reminder> {
        if (error) *error = QString::fromLatin1(why);
        return std::nullopt;
    };
    if (!value.is_object()) return fail("reminder is not a map");

    // The id is the one field without a default: null fails here too, while an empty text passes.
    const auto idIt = value.find("id");
    if (idIt == value.end() || !idIt->is_string()) return fail("reminder id is missing or not text");

    // Returns false only for a value of the wrong type. Missing or null leaves `out` as it was,
    // here an empty string.
    const auto readText = [&](const char* key, QString& out) {
        if (absentOrNull(value, key)) return true;
        const Json& item = value.at(key);
        if (!item.is_string()) return false;
        out = json::toQString(item);
        return true;
    };
    QString title;
    if (!readText("title", title)) return fail("reminder title is not text");
    QString notes;
    if (!readText("notes", notes)) return fail("reminder notes are not text");

    // A null or other non-map value goes to Repeat::fromJson, which makes it "once". Its own
    // message is collected separately and passed on in place of one of the fixed texts.
    QString repeatError;
    const auto repeatIt = value.find("repeat");
    const std::optional<Repeat> repeat =
        repeatIt == value.end() ? Repeat::none() : Repeat::fromJson(*repeatIt, &repeatError);
    if (!repeat) {
        if (error) *error = repeatError;
        return std::nullopt;
    }

    int nudgeCount = 0;
    if (!absentOrNull(value, "nudgeCount")) {
        const auto count = json::truncatedInt(value.at("nudgeCount"));
        if (!count) return fail("reminder nudgeCount is not a number");
        nudgeCount = *count;
    }

    QList<qint64> notificationIds;
    if (!absentOrNull(value, "notificationIds")) {
        const Json& ids = value.at("notificationIds");
        if (!ids.is_array()) return fail("reminder notificationIds is not a list");
        // An entry that gives no integer is skipped and the others keep their order; a value that
        // is not a list at all rejects the whole reminder.
        for (const auto& item : ids) {
            if (const auto id = json::truncatedInteger(item)) notificationIds.append(*id);
        }
    }

    bool isAlarm = false;
    if (!absentOrNull(value, "isAlarm")) {
        const Json& alarm = value.at("isAlarm");
        if (!alarm.is_boolean()) return fail("reminder isAlarm is not a boolean");
        isAlarm = alarm.get<bool>();
    }

    // With neither time readable, due and createdAt both become `now`. The other two times fall
    // back to nothing, so a reminder whose completedAt cannot be read comes back open.
    return Reminder{json::toQString(*idIt),
                    title,
                    notes,
                    readDateTime(value, "due", zone).value_or(now),
                    *repeat,
                    readDateTime(value, "createdAt", zone).value_or(now),
                    readDateTime(value, "completedAt", zone),
                    readDateTime(value, "snoozedUntil", zone),
                    nudgeCount,
                    notificationIds,
                    isAlarm};
}

QString Reminder::toString() const {
    QString text = QStringLiteral("Reminder(") + id_ + QStringLiteral(", \"") + title_ + QStringLiteral("\", due: ") +
                   due_.toString() + QStringLiteral(", ") + repeatKindName(repeat_.kind());
    if (completedAt_) text += QStringLiteral(", done");
    if (snoozedUntil_) text += QStringLiteral(", snoozed→") + snoozedUntil_->toString();
    return text + QLatin1Char(')');
}

// This compares content, not identity: two copies with the same id but different nudge counts are
// unequal.
bool operator==(const Reminder& a, const Reminder& b) {
    return a.id_ == b.id_ && a.title_ == b.title_ && a.notes_ == b.notes_ && a.due_ == b.due_ &&
           a.repeat_ == b.repeat_ && a.createdAt_ == b.createdAt_ && a.completedAt_ == b.completedAt_ &&
           a.snoozedUntil_ == b.snoozedUntil_ && a.nudgeCount_ == b.nudgeCount_ &&
           a.notificationIds_ == b.notificationIds_ && a.isAlarm_ == b.isAlarm_;
}

// Equal reminders must hash alike, so each part follows its own equality: the notification ids are
// hashed in list order, as QList compares them, and the repeat's hash ignores the order of its
// days. An absent time contributes 0.
size_t qHash(const Reminder& value, size_t seed) noexcept {
    const auto optionalHash = [](std::optional<LocalDateTime> t) { return t ? qHash(*t, 1) : size_t(0); };
    return qHashMulti(seed, value.id(), value.title(), value.notes(), value.due(), value.repeat(), value.createdAt(),
                      optionalHash(value.completedAt()), optionalHash(value.snoozedUntil()), value.nudgeCount(),
                      qHashRange(value.notificationIds().begin(), value.notificationIds().end()), value.isAlarm());
}

}  // namespace zivo::reminders
