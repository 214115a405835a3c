/*
 * Puts Memory's points into order and into words for the room, the spoken answers, the text report
 * and reminders. groupMemoryItems is the base: the report prints its groups as they are, while
 * topMemoryItems flattens them, drops what is done and sorts again by importance for speech. The
 * order of memoryKinds runs through all of this, so changing it changes what is shown and said
 * first. The functions work on the points they are given and keep nothing between calls but
 * constant tables.
 */
#include "app/memory/memory_wording.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace zivo::memory {

namespace {

// An unlisted kind would sort last. topMemoryItems, which takes its points from the groups, passes
// listed kinds only.
int kindPosition(const QString& kind) {
    const auto& kinds = memoryKinds();
    const auto it = std::find(kinds.begin(), kinds.end(), kind);
    return it == kinds.end() ? int(kinds.size()) : int(it - kinds.begin());
}

// The text without a closing run of full stops and exclamation marks.
QString withoutClosingMarks(const QString& text) {
    // Callers add their own full stop, so "Call the bank!" is spoken as "Call the bank." and not
    // with two marks.
    static const QRegularExpression marks(QStringLiteral("[.!]+$"));
    QString out = text;
    return out.remove(marks);
}

QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

// Sets both the order of the groups and the tie-break in topMemoryItems. A new kind needs an entry
// here to appear in a group, and a title in memoryKindTitle.
const std::vector<QString>& memoryKinds() {
    static const std::vector<QString> kinds{QStringLiteral("task"), QStringLiteral("decision"),
                                            QStringLiteral("date"), QStringLiteral("promise"),
                                            QStringLiteral("idea"), QStringLiteral("info")};
    return kinds;
}

QString memoryKindTitle(const QString& kind) {
    if (kind == u"task") return QStringLiteral("Tasks");
    if (kind == u"decision") return QStringLiteral("Decisions");
    if (kind == u"date") return QStringLiteral("Dates");
    if (kind == u"promise") return QStringLiteral("Promises");
    if (kind == u"idea") return QStringLiteral("Ideas");
    return QStringLiteral("Good to know");
}

// Lower comes first. An unknown word ranks after "low", but a missing importance already reads as
// "medium" and gives 1.
int importanceRank(const QString& importance) {
    if (importance == u"high") return 0;
    if (importance == u"medium") return 1;
    if (importance == u"low") return 2;
    return 9;
}

std::vector<MemoryGroup> groupMemoryItems(const std::vector<MemoryItem>& items) {
    std::vector<MemoryGroup> groups;
    // Goes through the listed kinds, so a point of any other kind lands in no group and is absent
    // from the report and the spoken list as well. A point with no kind reads as "info" and is
    // kept.
    for (const QString& kind : memoryKinds()) {
        std::vector<MemoryItem> group;
        for (const MemoryItem& item : items)
            if (item.kind() == kind) group.push_back(item);
        if (group.empty()) continue;
        // Open points come before done ones, then by importance, then the earliest heard. A done
        // high, an open low and an open high point end up as open high, open low, done high. Full
        // ties keep the order of the input. heardSeconds never gives NaN, which would break the
        // comparison.
        std::stable_sort(group.begin(), group.end(), [](const MemoryItem& a, const MemoryItem& b) {
            if (a.done() != b.done()) return !a.done();
            const int ra = importanceRank(a.importance()), rb = importanceRank(b.importance());
            if (ra != rb) return ra < rb;
            return a.heardSeconds() < b.heardSeconds();
        });
        groups.emplace_back(kind, std::move(group));
    }
    return groups;
}

std::vector<MemoryItem> topMemoryItems(const std::vector<MemoryItem>& items) {
    std::vector<MemoryItem> top;
    for (const auto& [kind, group] : groupMemoryItems(items))
        for (const MemoryItem& item : group)
            if (!item.done()) top.push_back(item);
    // Importance now outweighs kind: a high idea comes before a medium task. The sort must be
    // stable, because points equal in both keep the order by time heard that their group gave
    // them.
    std::stable_sort(top.begin(), top.end(), [](const MemoryItem& a, const MemoryItem& b) {
        const int ra = importanceRank(a.importance()), rb = importanceRank(b.importance());
        if (ra != rb) return ra < rb;
        return kindPosition(a.kind()) < kindPosition(b.kind());
    });
    return top;
}

QString spokenMemoryItems(const std::vector<MemoryItem>& items) {
    const std::vector<MemoryItem> top = topMemoryItems(items);
    if (top.empty()) return QStringLiteral("Nothing important yet today.");
    static const std::array<const char*, 3> numbers{"One", "Two", "Three"};
    // The count covers all open points, though at most three are read out. Five give "You have 5
    // important things", three sentences and the closing hint at Memory.
    const QString count = top.size() == 1 ? QStringLiteral("one important thing")
                                          : QString::number(top.size()) + QStringLiteral(" important things");
    QStringList sentences;
    for (std::size_t i = 0; i < top.size() && i < numbers.size(); ++i)
        sentences.append(QString::fromLatin1(numbers[i]) + QStringLiteral(": ") + withoutClosingMarks(top[i].text()) +
                         QLatin1Char('.'));
    return QStringLiteral("You have ") + count + QStringLiteral(". ") + sentences.join(QLatin1Char(' ')) +
           (top.size() > 3 ? QStringLiteral(" The rest are in Memory.") : QString());
}

QString spokenSearchAnswer(const QString& query, const Json& answer, const LocalZone& zone) {
    // Points win over heard lines: the segments are read only when the answer holds no point. The
    // first entry is taken as the best match, in the order the backend sent.
    const std::vector<MemoryItem> points = itemsOf(json::member(answer, "items"));
    if (!points.empty()) {
        const MemoryItem& first = points.front();
        QString out = (first.kind() == u"decision" ? QStringLiteral("You decided") : QStringLiteral("I have")) +
                      QStringLiteral(": ") + withoutClosingMarks(first.text()) + QLatin1Char('.');
        if (points.size() >= 2) out += QStringLiteral(" I found %1 more in Memory.").arg(qsizetype(points.size()) - 1);
        return out;
    }
    const std::vector<MemorySegment> lines = segmentsOf(json::member(answer, "segments"));
    if (lines.empty()) return QStringLiteral("I don’t remember anything about ") + query + QLatin1Char('.');
    QString text = lines.front().text();
    // The ellipsis is counted in: 139 characters and the mark make 140, and a text of exactly 140
    // stays whole.
    if (text.size() > 140) text = text.left(139) + QChar(0x2026);
    return QStringLiteral("I didn’t note a decision about ") + query + QStringLiteral(", but I heard at ") +
           memoryClock(lines.front().start(zone)) + QStringLiteral(": “") + text + QStringLiteral("”");
}

Json memoryReminderAction(const MemoryItem& item, LocalDateTime now) {
    Json action = Json::object();
    action["kind"] = "reminder";
    action["op"] = "add";
    action["title"] = json::fromQString(item.text());
    action["text"] = "";
    // A due time that has passed, or is this very moment, is left out, and the reminder is added
    // without one. For a date alone the 09:00 of due() applies: at 08:00 that day the reminder
    // gets T09:00, at 10:00 it gets no time. Seconds are dropped.
    if (const auto due = item.due(); due && *due > now)
        action["due"] =
            json::fromQString(QStringLiteral("%1-%2-%3T%4:%5")
                                  .arg(due->year(), 4, 10, QLatin1Char('0'))
                                  .arg(two(due->month()), two(due->day()), two(due->hour()), two(due->minute())));
    return action;
}

QString memoryClock(LocalDateTime time) {
    return two(time.hour()) + QLatin1Char(':') + two(time.minute());
}

QString memoryDueLabel(const MemoryItem& item) {
    const auto due = item.due();
    // Text that can't be read as a date is shown as the backend sent it.
    if (!due) return item.dueText().value_or(QString());
    static const std::array<const char*, 7> weekdays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The table starts with Monday, so weekday() has to count from 1 for Monday to 7 for Sunday;
    // anything else would read outside it.
    QString label = QString::fromLatin1(weekdays[std::size_t(due->weekday() - 1)]) + QLatin1Char(' ') +
                    QString::number(due->day()) + QLatin1Char(' ') +
                    QString::fromLatin1(months[std::size_t(due->month() - 1)]);
    // The 09:00 that due() fills in for a date alone is not shown: "2025-03-07" reads "Fri 7 Mar",
    // without a time.
    if (item.dueHasTime()) label += QStringLiteral(", ") + memoryClock(*due);
    return label;
}

QString memoryReportText(const std::vector<MemoryItem>& items, const QString& title) {
    QStringList lines{title};
    const std::vector<MemoryGroup> groups = groupMemoryItems(items);
    for (const auto& [kind, group] : groups) {
        // An empty line sets each group off from the title or the group before it.
        lines.append(QString());
        lines.append(memoryKindTitle(kind));
        for (const MemoryItem& item : group) {
            // Gathered first so that the brackets appear only when there is something to put in
            // them, as in "• Send the slides (due Fri 7 Mar, done)".
            QStringList details;
            if (const auto who = item.who()) details.append(*who);
            if (item.dueText()) details.append(QStringLiteral("due ") + memoryDueLabel(item));
            if (item.done()) details.append(QStringLiteral("done"));
            lines.append(QStringLiteral("• ") + item.text() +
                         (details.isEmpty()
                              ? QString()
                              : QStringLiteral(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')')));
        }
    }
    // Tests the groups and not the items, so points that fit no group also lead to this line
    // instead of a bare title.
    if (groups.empty()) lines.append(QStringLiteral("Nothing important yet."));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace zivo::memory
