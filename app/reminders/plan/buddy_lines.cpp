/*
 * Picks the buddy's spoken lines from fixed tables and fills in their placeholders. Each choice
 * goes through pick(), which asks random_ for an index, so the source given to the constructor
 * decides what is said. reminderSpeech() hands over to nudge() or builds on intro(). The tables
 * are function-local statics shared through const references, so placeholders are replaced in a
 * copy of the picked line and the tables keep theirs.
 */
#include "app/reminders/plan/buddy_lines.h"

#include <algorithm>
#include <memory>
#include <random>

namespace zivo::reminders {
namespace {

// The placeholders must match the tables' text exactly: a line that spelled one differently would
// be spoken with the braces still in it.
const QString kName = QStringLiteral("{name}");
const QString kTitle = QStringLiteral("{title}");
const QString kMinutes = QStringLiteral("{minutes}");

// A name made only of white space counts as no name, so a greeting never has a gap where the name
// should be.
bool hasName(const std::optional<QString>& name) {
    return name && !name->trimmed().isEmpty();
}

// The first arg() fills %1 and the second fills %2 and %3 together: 5 and "minute" give "5
// minutes". Only 1 drops the "s", so zero reads "0 minutes".
QString count(qint64 n, const QString& unit) {
    return QStringLiteral("%1 %2%3").arg(n).arg(unit, n == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

BuddyLines::BuddyLines() {
    // std::function needs a callable it can copy, and a draw changes the engine; holding it by
    // shared_ptr meets both. Copies of this object therefore draw from the same engine.
    auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
    // Both bounds are inclusive, hence n - 1; n must be at least 1, since 0 would wrap round to a
    // huge upper bound.
    random_ = [engine](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(*engine); };
}

BuddyLines::BuddyLines(RandomIndex random) : random_(std::move(random)) {}

const QStringList& BuddyLines::introLines() {
    static const QStringList lines{
        QStringLiteral("Psst!"),
        QStringLiteral("Oi, don't forget!"),
        QStringLiteral("Guess what time it is?"),
        QStringLiteral("Hey {name}!"),
        QStringLiteral("Knock knock!"),
        QStringLiteral("Ahem! Excuse me!"),
        QStringLiteral("Yoo-hoo, {name}!"),
        QStringLiteral("Look who's here!"),
    };
    return lines;
}

const QStringList& BuddyLines::nudgeLines(int level) {
    static const QStringList one{
        QStringLiteral("Psst... still waiting on \"{title}\"."),
        QStringLiteral("Just checking: \"{title}\"?"),
        QStringLiteral("Tap tap tap. \"{title}\", remember?"),
    };
    static const QStringList two{
        QStringLiteral("Hellooo? \"{title}\"! Anybody home?"),
        QStringLiteral("I'm not going away. \"{title}\"!"),
        QStringLiteral("Oi! \"{title}\" is still not done!"),
    };
    static const QStringList three{
        QStringLiteral("RIGHT. That's it. \"{title}\". NOW, please!"),
        QStringLiteral("Final warning! \"{title}\"! I mean it!"),
        QStringLiteral("I'll do my loudest dance until you do \"{title}\"!"),
    };
    // After clamping, default can only mean level 3: level 0 speaks as 1 and level 9 as 3.
    switch (std::clamp(level, 1, 3)) {
        case 1:
            return one;
        case 2:
            return two;
        default:
            return three;
    }
}

const QStringList& BuddyLines::snoozeReactions() {
    static const QStringList lines{
        QStringLiteral("Fine! {minutes} more minutes. But I am watching you!"),
        QStringLiteral("Snooze? Again?! OK, I'll be back in {minutes}."),
        QStringLiteral("Pfft. {minutes} minutes. Don't make me come find you!"),
        QStringLiteral("Okaaay... see you in {minutes}!"),
        QStringLiteral("I'm setting my tiny watch for {minutes}!"),
    };
    return lines;
}

const QStringList& BuddyLines::doneLines() {
    static const QStringList lines{
        QStringLiteral("Woohoo! Nailed it!"),
        QStringLiteral("High five!"),
        QStringLiteral("Legend! Done and dusted."),
        QStringLiteral("Yesss! You did it!"),
    };
    return lines;
}

const QStringList& BuddyLines::dismissedLines() {
    static const QStringList lines{
        QStringLiteral("Hmph. Fine, I'll stop. For now."),
        QStringLiteral("Okay okay, going quiet..."),
    };
    return lines;
}

// The list must not be empty, because the size minus one would wrap and leave at() with no valid
// index.
QString BuddyLines::pick(const QStringList& lines) {
    const std::size_t index = random_(std::size_t(lines.size()));
    // A source passed in from outside may answer past the end; with 4 lines an index of 9 gives
    // the last one, index 3.
    return lines.at(qsizetype(std::min(index, std::size_t(lines.size()) - 1)));
}

QString BuddyLines::intro(const std::optional<QString>& userName) {
    // This copy lets the name lines be removed without changing the shared table.
    QStringList lines = introLines();
    // The filter runs before the draw, so the source is asked for one of the 6 remaining lines
    // instead of 8, and each has the same chance under a uniform source.
    if (!hasName(userName)) lines.removeIf([](const QString& line) { return line.contains(kName); });
    QString line = pick(lines);
    return line.replace(kName, hasName(userName) ? userName->trimmed() : QString());
}

QString BuddyLines::reminderSpeech(const QString& title, const std::optional<QString>& userName, int nudgeLevel) {
    // A nudge has no greeting and quotes the title untrimmed.
    if (nudgeLevel > 0) return nudge(nudgeLevel, title);
    // Trimming comes before the check of the last character; otherwise "Call mum? " would seem to
    // end in a space and gain a "!".
    QString spoken = title.trimmed();
    if (!spoken.endsWith(u'!') && !spoken.endsWith(u'?') && !spoken.endsWith(u'.')) spoken += u'!';
    return intro(userName) + u' ' + spoken;
}

QString BuddyLines::nudge(int level, const QString& title) {
    QString line = pick(nudgeLines(level));
    return line.replace(kTitle, title);
}

QString BuddyLines::formatMinutes(Microseconds duration) {
    const qint64 hours = std::chrono::duration_cast<std::chrono::hours>(duration).count();
    // Both casts cut off towards zero, so 59 seconds are 0 minutes; 90 minutes give 1 hour and 90
    // % 60 = 30 minutes.
    const qint64 minutes = std::chrono::duration_cast<std::chrono::minutes>(duration).count() % 60;
    // Testing the hours first makes a zero duration read "0 minutes" and not "0 hours".
    if (hours == 0) return count(minutes, QStringLiteral("minute"));
    if (minutes == 0) return count(hours, QStringLiteral("hour"));
    return count(hours, QStringLiteral("hour")) + u' ' + count(minutes, QStringLiteral("minute"));
}

QString BuddyLines::snoozeReaction(Microseconds duration) {
    QString line = pick(snoozeReactions());
    // Two reactions carry their own unit word after the number ("{minutes} more
    // minutes"); they get the bare number so they do not say "minutes" twice.
    const bool ownUnit = line.contains(kMinutes + QStringLiteral(" more minutes")) ||
                         line.contains(kMinutes + QStringLiteral(" minutes"));
    // The bare number is the total in minutes, not the part beyond full hours: 90 minutes read "90
    // more minutes" here, but "1 hour 30 minutes" in the other reactions.
    const QString minutes = ownUnit
                                ? QString::number(std::chrono::duration_cast<std::chrono::minutes>(duration).count())
                                : formatMinutes(duration);
    return line.replace(kMinutes, minutes);
}

QString BuddyLines::done() {
    return pick(doneLines());
}

QString BuddyLines::dismissed() {
    return pick(dismissedLines());
}

}  // namespace zivo::reminders
