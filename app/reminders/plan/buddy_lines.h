#pragma once

#include "app/base/local_date_time.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>

namespace zivo::reminders {

// What the buddy says: the bodies of reminder notifications and its on-screen
// reactions. Each owner keeps its own BuddyLines with its own random source.
class BuddyLines {
public:
    // Picks an index in 0..count-1, uniformly.
    using RandomIndex = std::function<std::size_t(std::size_t count)>;

    // A generator seeded from the system's entropy.
    BuddyLines();
    explicit BuddyLines(RandomIndex random);

    // A greeting; lines that use the name only when a name is given.
    QString intro(const std::optional<QString>& userName = std::nullopt);
    // A nudge line for a level above 0; otherwise a greeting and the trimmed
    // title, with "!" added unless it ends in "!", "?" or ".".
    QString reminderSpeech(const QString& title, const std::optional<QString>& userName = std::nullopt,
                           int nudgeLevel = 0);
    // One of the lines of that level (clamped to 1..3) quoting the title.
    QString nudge(int level, const QString& title);
    QString snoozeReaction(Microseconds duration);
    QString done();
    QString dismissed();

    // "1 hour 30 minutes", "2 hours", "5 minutes", "0 minutes".
    static QString formatMinutes(Microseconds duration);

    static const QStringList& introLines();
    static const QStringList& nudgeLines(int level);
    static const QStringList& snoozeReactions();
    static const QStringList& doneLines();
    static const QStringList& dismissedLines();

private:
    QString pick(const QStringList& lines);

    RandomIndex random_;
};

}  // namespace zivo::reminders
