/*
 * Checks the pure functions that turn memory points and heard lines into groups, spoken answers,
 * labels, report text and reminder actions. Each test builds its input as Json, wraps it in
 * MemoryItem where the function wants one, and compares the complete result, so wording,
 * punctuation and order are all part of the contract. Much of the input is malformed on purpose,
 * because the readers are expected to fall back to defaults or skip entries rather than fail.
 * Times are built from local fields in the system zone, which keeps the expected clock texts the
 * same on machines in different zones.
 */
#include "app/memory/memory_wording.h"

#include <gtest/gtest.h>

namespace zivo::memory {
namespace {

// Builds a point with just the fields that ordering and speech need; heard is a plain number,
// since only its relation to the others matters. Without a text the point is named after its id,
// so id 3 reads "point 3". The temporary string behind c_str() lives until the whole initializer
// has run.
MemoryItem point(qint64 id, const char* kind, const char* importance, double heard, const char* status = "open",
                 const char* text = nullptr) {
    Json data = {{"id", id},       {"kind", kind},     {"importance", importance},
                 {"heard", heard}, {"status", status}, {"text", text ? text : ("point " + std::to_string(id)).c_str()}};
    return MemoryItem(data);
}

std::vector<qint64> ids(const std::vector<MemoryItem>& items) {
    std::vector<qint64> out;
    for (const MemoryItem& i : items) out.push_back(i.id());
    return out;
}

// Open before done, then importance, then earlier heard; unknown kinds and
// importances are kept apart or last.
TEST(MemoryOrder, GroupsByKindAndRanksInsideEachGroup) {
    // The input is shuffled so that each rule decides at least one place: two high tasks differ
    // only in heard time, one high task is done, one decision has an unknown importance and one
    // point has an unknown kind.
    const std::vector<MemoryItem> items{point(1, "task", "low", 10),          point(2, "task", "high", 30),
                                        point(3, "task", "high", 20, "done"), point(4, "decision", "urgent", 5),
                                        point(5, "task", "high", 25),         point(6, "gossip", "high", 1),
                                        point(7, "idea", "medium", 1),        point(8, "decision", "low", 9)};
    const auto groups = groupMemoryItems(items);
    // Four kinds go in and three groups come out: "gossip" gets no group, even though its point is
    // of high importance and among the first heard.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].first, QStringLiteral("task"));
    // Points 5 and 2 are both open and high, so heard 25 goes before 30. Point 3 is high and heard
    // at 20, yet ends behind the low point 1 because it is done.
    EXPECT_EQ(ids(groups[0].second), (std::vector<qint64>{5, 2, 1, 3}));
    EXPECT_EQ(groups[1].first, QStringLiteral("decision"));
    // "urgent" is not a known importance, so point 4 ranks below the low point 8 although it was
    // heard earlier, 5 against 9.
    EXPECT_EQ(ids(groups[1].second), (std::vector<qint64>{8, 4}));
    EXPECT_EQ(ids(groups[2].second), (std::vector<qint64>{7}));
    // Importance before kind; done points and unknown kinds are not read.
    EXPECT_EQ(ids(topMemoryItems(items)), (std::vector<qint64>{5, 2, 7, 1, 8, 4}));
}

TEST(MemoryWording, KindTitles) {
    EXPECT_EQ(memoryKindTitle(QStringLiteral("promise")), QStringLiteral("Promises"));
    // An unknown kind still gets a title instead of an empty string.
    EXPECT_EQ(memoryKindTitle(QStringLiteral("gossip")), QStringLiteral("Good to know"));
}

TEST(SpokenMemoryItems, NamesThreeAtMost) {
    // The closing mark of each text is replaced by a full stop, so "invoice!" and the bare "rent"
    // both end the same way when spoken.
    EXPECT_EQ(spokenMemoryItems({point(1, "task", "high", 1, "open", "Call Sam about the invoice!"),
                                 point(2, "task", "medium", 2, "open", "Pay the rent")}),
              QStringLiteral("You have 2 important things. One: Call Sam about the invoice. Two: Pay the rent."));
    // A single point changes the number to a word and the noun to the singular. All three trailing
    // dots go, not just the last one.
    EXPECT_EQ(spokenMemoryItems({point(1, "idea", "low", 1, "open", "Paint the shed...")}),
              QStringLiteral("You have one important thing. One: Paint the shed."));
    std::vector<MemoryItem> five;
    for (int i = 1; i <= 5; ++i) five.push_back(point(i, "task", "medium", i));
    // The count covers all five points, but only three are read out. They have equal importance,
    // so the heard times 1 to 3 pick them.
    EXPECT_EQ(spokenMemoryItems(five), QStringLiteral("You have 5 important things. One: point 1. Two: point 2. "
                                                      "Three: point 3. The rest are in Memory."));
    // A done point is not counted, so a list holding nothing else gives the same sentence as a day
    // without points.
    EXPECT_EQ(spokenMemoryItems({point(1, "task", "high", 1, "done")}), QStringLiteral("Nothing important yet today."));
}

TEST(SpokenSearchAnswer, PointsThenLinesThenNothing) {
    // The string among the items is skipped and not counted: three maps remain, the first is
    // spoken and the other two become "2 more".
    const Json points = {{"items",
                          {{{"kind", "decision"}, {"text", "Move the launch to May."}},
                           {{"kind", "task"}, {"text", "x"}},
                           "not a map",
                           {{"kind", "task"}, {"text", "y"}}}}};
    EXPECT_EQ(spokenSearchAnswer(QStringLiteral("launch"), points, LocalZone::system()),
              QStringLiteral("You decided: Move the launch to May. I found 2 more in Memory."));
    EXPECT_EQ(
        spokenSearchAnswer(QStringLiteral("rent"), Json{{"items", {{{"text", "Pay the rent!"}}}}}, LocalZone::system()),
        QStringLiteral("I have: Pay the rent."));

    // The start is computed through the same zone that is later passed in, so it reads back as
    // 09:05 wherever the test runs.
    const LocalDateTime at = LocalDateTime::fromFields(2026, 3, 4, 9, 5);
    const double start = epochOf(at, LocalZone::system());
    const std::string long300(300, 'a');
    const Json lines = {{"items", Json::array()}, {"segments", {{{"text", long300}, {"start", start}}}}};
    // With no points the answer falls back to a heard line. The 300 letters are cut to 139 plus
    // the ellipsis, which makes 140 characters in all.
    EXPECT_EQ(spokenSearchAnswer(QStringLiteral("bank"), lines, LocalZone::system()),
              QStringLiteral("I didn’t note a decision about bank, but I heard at 09:05: “") + QString(139, 'a') +
                  QStringLiteral("…”"));
    // The boundary case: exactly 140 characters fit and get no ellipsis. Only the ending is
    // compared, as this line has no start time.
    const std::string exactly140(140, 'b');
    EXPECT_TRUE(
        spokenSearchAnswer(QStringLiteral("x"), Json{{"segments", {{{"text", exactly140}}}}}, LocalZone::system())
            .endsWith(QString(140, 'b') + QStringLiteral("”")));
    // Segments that are not maps count as no segments, which leads to the last fallback.
    EXPECT_EQ(spokenSearchAnswer(QStringLiteral("bank"), Json{{"segments", {1, "x"}}}, LocalZone::system()),
              QStringLiteral("I don’t remember anything about bank."));
}

TEST(MemoryReminderAction, CarriesOnlyADueStillAhead) {
    const LocalDateTime now = LocalDateTime::fromFields(2026, 3, 4, 12, 0);
    // A null due leaves the key out of the point altogether, which is a different input from an
    // unreadable date.
    const auto action = [&](const char* due) {
        Json data = {{"text", "Send the deck"}};
        if (due) data["due"] = due;
        return memoryReminderAction(MemoryItem(data), now).dump();
    };
    // The dumped text is compared, so the order of the keys matters as well as their values.
    EXPECT_EQ(action("2026-03-04T15:30"),
              R"({"kind":"reminder","op":"add","title":"Send the deck","text":"","due":"2026-03-04T15:30"})");
    // A date without a time is taken as 09:00 on that day, which is still ahead of noon the day
    // before.
    EXPECT_EQ(action("2026-03-05"),
              R"({"kind":"reminder","op":"add","title":"Send the deck","text":"","due":"2026-03-05T09:00"})");
    // Today without a time means 09:00, three hours before now; 11:59 is one minute past; "soon"
    // is no date. In each case the reminder is still made, just without a due key.
    for (const char* past : {"2026-03-04", "2026-03-04T11:59", "soon"})
        EXPECT_EQ(action(past), R"({"kind":"reminder","op":"add","title":"Send the deck","text":""})") << past;
    EXPECT_EQ(action(nullptr), R"({"kind":"reminder","op":"add","title":"Send the deck","text":""})");
}

TEST(MemoryDueLabel, DateTimeOrRawText) {
    // The day has no leading zero but the hour has, as in "Sun 27 Dec, 09:05". Text that is no
    // date is shown as it came, while null and a number give an empty label.
    const std::pair<Json, const char*> cases[] = {
        {"2026-03-04", "Wed 4 Mar"},
        {"2026-03-04T15:30", "Wed 4 Mar, 15:30"},
        {"2026-12-27T09:05", "Sun 27 Dec, 09:05"},
        {"soon", "soon"},
        {nullptr, ""},
        {42, ""},
    };
    for (const auto& [due, label] : cases)
        EXPECT_EQ(memoryDueLabel(MemoryItem(Json{{"due", due}})), QString::fromUtf8(label)) << due.dump();
    const MemoryItem soon(Json{{"due", "soon"}});
    // due() and dueText() can disagree: a text that does not parse leaves due() empty but is still
    // there to show.
    EXPECT_FALSE(soon.due());
    EXPECT_EQ(soon.dueText(), QStringLiteral("soon"));
    const MemoryItem dated(Json{{"due", "2026-05-02"}});
    // The 09:00 is filled in, not read. dueHasTime() tells the two apart, so a label can leave out
    // a time nobody gave.
    EXPECT_EQ(dated.due(), LocalDateTime::fromFields(2026, 5, 2, 9, 0));
    EXPECT_FALSE(dated.dueHasTime());
}

TEST(MemoryReportText, GroupsWithDetails) {
    // The three points cover the details in brackets: a name with a date, a done mark with a name
    // of only spaces that must not appear, and a due text that is no date.
    const Json send = {
        {"id", 1}, {"kind", "task"}, {"text", "Send the report to Sam"}, {"who", "Sam"}, {"due", "2026-03-04"}};
    const Json done = {{"id", 2}, {"kind", "task"}, {"text", "Book the room"}, {"status", "done"}, {"who", "  "}};
    const Json idea = {{"id", 3}, {"kind", "idea"}, {"text", "Try the new café"}, {"due", "soon"}};
    EXPECT_EQ(
        memoryReportText({MemoryItem(send), MemoryItem(done), MemoryItem(idea)}, QStringLiteral("Important · Today")),
        QStringLiteral("Important · Today\n\nTasks\n• Send the report to Sam (Sam, due Wed 4 Mar)\n"
                       "• Book the room (done)\n\nIdeas\n• Try the new café (due soon)"));
    // A point of unknown kind falls out of the grouping, so the report reads as empty, with the
    // sentence directly under the heading and no blank line between.
    EXPECT_EQ(
        memoryReportText({MemoryItem(Json{{"kind", "rumour"}, {"text", "x"}})}, QStringLiteral("Important · Today")),
        QStringLiteral("Important · Today\nNothing important yet."));
}

TEST(MemoryItem, ReadsWhateverTheBackendSends) {
    // Wrong types fall back field by field: the id "7" is text and becomes 0, and the kind,
    // importance and heard time take their defaults. Among the sources 6.9 is cut to 6, while the
    // text "5" and the null are dropped.
    const MemoryItem odd(Json{{"id", "7"},
                              {"kind", 3},
                              {"importance", nullptr},
                              {"heard", "noon"},
                              {"source_segment_ids", {4, "5", 6.9, nullptr}}});
    EXPECT_EQ(odd.id(), 0);
    EXPECT_EQ(odd.kind(), QStringLiteral("info"));
    EXPECT_EQ(odd.importance(), QStringLiteral("medium"));
    EXPECT_EQ(odd.heardSeconds(), 0.0);
    EXPECT_EQ(odd.sources(), (std::vector<qint64>{4, 6}));
    // Only the map becomes an item; the text, the number and the null are left out. Something that
    // is not a list gives no segments at all.
    EXPECT_EQ(itemsOf(Json{{{"id", 1}}, "x", 3, nullptr}).size(), 1u);
    EXPECT_TRUE(segmentsOf(Json("not a list")).empty());
}

}  // namespace
}  // namespace zivo::memory
