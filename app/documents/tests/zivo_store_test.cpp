/*
 * Runs ZivoStore against a fake backend and a fixed clock, checking both what the store shows and
 * what reaches the backend. A change is published at once and then written as a whole document,
 * one write at a time. If that write fails, the change stays listed as unsaved until a later write
 * succeeds. What the last save cannot write is held separately and applied by the next open.
 * Damaged and newer documents are copied aside before they are replaced. The tests keep a raw
 * pointer to the backend they hand over, to set failures and read back writes.
 */
#include "app/documents/zivo_store.h"
#include "app/documents/held_changes.h"
#include "app/documents/tests/fake_storage_backend.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace zivo::documents {
namespace {

using reminders::Reminder;
using reminders::Repeat;
using testing::FakeStorageBackend;
using zivo::Json;
using zivo::testing::LogCapture;
using zivo::testing::runTask;

// The parse result is dereferenced unchecked, so the text must be a date-time that parses.
LocalDateTime at(const char* text) {
    return *LocalDateTime::parse(QString::fromLatin1(text));
}

// The title is derived from the id, "a" giving "Title a", and expected documents and sentences
// further down rely on that. Two calls with the same arguments give equal content, which lets a
// test store a reminder again without changing it.
Reminder reminder(const char* id, const char* due, std::optional<LocalDateTime> snoozedUntil = std::nullopt) {
    return Reminder(QString::fromLatin1(id), QStringLiteral("Title ") + QString::fromLatin1(id), QString(), at(due),
                    Repeat::none(), at("2026-03-01T08:00"), std::nullopt, snoozedUntil);
}

QStringList ids(const QList<Reminder>& reminders) {
    QStringList out;
    for (const auto& r : reminders) out.append(r.id());
    return out;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { zivo::testing::ensureQtApp(); }

    // Without an argument there is no document at all. That differs from an empty string, which is
    // a document that exists and counts as damaged.
    std::unique_ptr<ZivoStore> open(std::optional<QString> document = std::nullopt,
                                    std::chrono::milliseconds retryAfter = ZivoStore::kRetryAfter) {
        auto fake = std::make_unique<FakeStorageBackend>();
        fake->document = std::move(document);
        // The pointer has to be taken before the move on the next line, which leaves fake null. It
        // is borrowed: ownership goes to open().
        backend = fake.get();
        return runTask(ZivoStore::open(std::move(fake), clock, LocalZone::system(), retryAfter));
    }

    // Time stands still at 09:00:00 on 2026-03-10, so savedAt and the names of kept copies can be
    // compared as exact text, such as 20260310-090000.
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(at("2026-03-10T09:00"));
    FakeStorageBackend* backend = nullptr;
};

// One document and what loading it should give. The expected ids are in the store's sorted order,
// not the document's, and the log is matched by the start of each line because the rest carries
// details of the error.
struct LoadCase {
    const char* name;
    std::optional<QString> document;
    QStringList reminderIds;
    QString buddyName;
    QStringList logPrefixes;
};

class StoreLoad : public StoreTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(StoreLoad, LoadsLenientlyAndLogsWhatItSkips) {
    const LoadCase& c = GetParam();
    // Capturing starts before open(), since the document is read, and bad records are logged, in
    // there.
    LogCapture log;
    auto store = open(c.document);
    EXPECT_EQ(ids(store->reminders().value()), c.reminderIds);
    EXPECT_EQ(store->settings().value().name(), c.buddyName);
    QStringList logged;
    for (const auto& line : log.lines()) logged.append(line);
    // This has to stop the test on a mismatch, because the loop below indexes both lists with the
    // same i.
    ASSERT_EQ(logged.size(), c.logPrefixes.size()) << qPrintable(logged.join(u'\n'));
    for (int i = 0; i < logged.size(); ++i)
        EXPECT_TRUE(logged[i].startsWith(c.logPrefixes[i])) << qPrintable(logged[i]);
    // Skipping bad records is not damage: a document that parses as JSON is neither rewritten nor
    // copied aside just by being opened.
    EXPECT_TRUE(backend->writes.empty());
    EXPECT_TRUE(backend->kept.empty());
}

const QString kZivo = QStringLiteral("Zivo");

// Valid JSON of the wrong shape falls back to defaults without a log line. In
// OneRecordWithoutTextId the list holds b, an object with a numeric id, a bare 5 and a; a and b
// come back sorted by due time, and one line is logged for the two bad entries. In
// SettingsThatDoNotDecode a single bad member discards the settings as a whole, so the name is
// Zivo and not Bo, while the reminder beside them still loads.
INSTANTIATE_TEST_SUITE_P(
    Documents, StoreLoad,
    ::testing::Values(
        LoadCase{"Missing", std::nullopt, {}, kZivo, {}}, LoadCase{"Array", QStringLiteral("[]"), {}, kZivo, {}},
        LoadCase{"Null", QStringLiteral("null"), {}, kZivo, {}},
        LoadCase{"OneRecordWithoutTextId",
                 QStringLiteral(R"({"reminders": [{"id": "b", "due": "2026-03-12T09:00:00"}, {"id": 7},)"
                                R"( 5, {"id": "a", "due": "2026-03-11T09:00:00"}], "settings": {"name": "Bo"}})"),
                 {"a", "b"},
                 QStringLiteral("Bo"),
                 {"ZivoStore: skipping bad reminder: "}},
        LoadCase{"SettingsWithoutReminders",
                 QStringLiteral(R"({"reminders": {}, "settings": {"name": "Bo"}})"),
                 {},
                 QStringLiteral("Bo"),
                 {}},
        LoadCase{"SettingsThatDoNotDecode",
                 QStringLiteral(R"({"reminders": [{"id": "a"}], "settings": {"name": "Bo", "userName": 5}})"),
                 {"a"},
                 kZivo,
                 {"ZivoStore: skipping bad settings: "}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(StoreTest, DocumentHasItsKeysInOrderWithTwoSpaceIndentAndReadsBack) {
    auto store = open();
    runTask(store->reminders().upsert(reminder("a", "2026-03-11T09:00")));
    const QString text = store->exportJson();
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("{\n  \"schemaVersion\": 1,\n  \"savedAt\": \"2026-03-10T09:00:00.000\",\n"
                                       "  \"reminders\": [\n    {\n      \"id\": \"a\",\n")))
        << qPrintable(text);
    // The second search includes the line break and two spaces, so it finds the top-level key
    // only. If that key were missing, indexOf would give -1 and the comparison would fail.
    EXPECT_LT(text.indexOf(u"\"reminders\""), text.indexOf(u"\n  \"settings\": {"));
    // The export and the stored text match exactly, savedAt included, because the clock does not
    // move between them.
    EXPECT_EQ(backend->document, text);

    // Taken before the reload, so that the list read back from the document is compared with the
    // one held in memory.
    const auto reminders = store->reminders().value();
    runTask(store->reload());
    EXPECT_EQ(store->reminders().value(), reminders);
}

TEST_F(StoreTest, UpsertReplacesByIdAndKeepsTheListSortedByEffectiveTime) {
    auto store = open();
    // c is due last but snoozed until 10:00 on the 10th, and the snooze is what sorts it: c on the
    // 10th, a on the 11th, b on the 12th.
    runTask(store->reminders().upsertAll({reminder("a", "2026-03-11T09:00"), reminder("b", "2026-03-12T09:00"),
                                          reminder("c", "2026-03-13T09:00", at("2026-03-10T10:00"))}));
    EXPECT_EQ(ids(store->reminders().value()), (QStringList{"c", "a", "b"}));

    // Moving b to 12:00 on the 10th puts it after c at 10:00 and before a on the 11th. The size
    // stays 3, so the old b was replaced rather than joined by a second one.
    runTask(store->reminders().upsert(reminder("b", "2026-03-10T12:00")));
    EXPECT_EQ(ids(store->reminders().value()), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(store->reminders().byId(QStringLiteral("b"))->due(), at("2026-03-10T12:00"));
    EXPECT_EQ(store->reminders().value().size(), 3);
}

TEST_F(StoreTest, UpsertLeavesOneReminderPerIdWhenTheDocumentHeldTwo) {
    auto store = open(QStringLiteral(R"({"reminders": [{"id": "a", "due": "2026-03-11T09:00:00"},)"
                                     R"( {"id": "a", "due": "2026-03-12T09:00:00"}, {"id": "b"}]})"));
    // Loading keeps both records with the id a; duplicates are only folded together by an upsert
    // of that id.
    ASSERT_EQ(store->reminders().value().size(), 3);

    const Reminder done = reminder("a", "2026-03-11T09:00").copyWith({.completedAt = at("2026-03-10T09:00")});
    runTask(store->reminders().upsert(done));
    // Both old records gave way to the one upserted, taking the list from 3 to 2. Replacing just
    // the first match would leave a stale a that is not done.
    EXPECT_EQ(ids(store->reminders().value()), (QStringList{"b", "a"}));
    EXPECT_EQ(store->reminders().byId(QStringLiteral("a")), done);
}

TEST_F(StoreTest, WritesRunOneAtATimeInOrderAndAFailedOneDoesNotStopTheNext) {
    auto store = open();
    // Writes now start but stay unfinished until finishOneWrite() is called, which lets the test
    // look at the queue while one is under way. The first of them is set to fail.
    backend->holdWrites = true;
    backend->failNextWrites = 1;
    int published = 0;
    store->reminders().listenable().addListener([&](const QList<Reminder>&) { ++published; });

    // The tasks are kept instead of run, so the checks that follow see what the calls do before
    // either has been waited for.
    auto first = store->reminders().upsert(reminder("a", "2026-03-11T09:00"));
    auto second = store->reminders().upsert(reminder("b", "2026-03-12T09:00"));
    // Both changes are visible before any write has finished.
    EXPECT_EQ(published, 2);
    EXPECT_EQ(store->reminders().value().size(), 2);
    // Two changes are pending but one write has reached the backend; the second waits for the
    // first to end.
    EXPECT_EQ(backend->writes.size(), 1u);

    EXPECT_TRUE(backend->finishOneWrite());
    // The failure goes to the caller whose write it was. The second write has started by the time
    // this returns, although the first one failed.
    EXPECT_THROW(runTask(std::move(first)), StorageError);
    ASSERT_EQ(backend->writes.size(), 2u);
    EXPECT_TRUE(backend->finishOneWrite());
    EXPECT_NO_THROW(runTask(std::move(second)));

    EXPECT_EQ(backend->mostRunningAtOnce, 1);
    // The first write carries the document as it was before b was queued. The second carries the
    // whole list, so it also saves a, whose own write failed.
    EXPECT_FALSE(backend->writes[0].contains(u"\"b\""));
    EXPECT_TRUE(backend->document->contains(u"\"a\"") && backend->document->contains(u"\"b\""));
}

TEST_F(StoreTest, AFailedWriteKeepsTheChangeAsAnUnsavedDraftUntilARetrySavesIt) {
    // The short delay lets the automatic retries happen within the test.
    auto store = open(std::nullopt, std::chrono::milliseconds(20));
    // Saved before the log and the listener are set up, so this good write shows up in neither,
    // though it does count in backend->writes.
    runTask(store->reminders().upsert(reminder("old", "2026-03-11T09:00")));
    LogCapture log;
    QList<SaveState> told;
    store->saveState().addListener([&](const SaveState& state) { told.append(state); });
    // The first write and the first retry meet a full disk; the second retry finds room.
    backend->failNextWrites = 2;

    try {
        // Stored again as it was, as the start's reconcile does: no change to lose.
        runTask(
            store->reminders().upsertAll({reminder("old", "2026-03-11T09:00"), reminder("new", "2026-03-10T09:10")}));
        ADD_FAILURE() << "the failed write was reported as done";
    } catch (const StorageError& error) {
        EXPECT_EQ(error.failure().reminderSentence(),
                  QStringLiteral("Your disk is full, so this reminder isn’t saved yet."));
    }
    const SaveState& state = store->saveState().value();
    // Unsaved means different from what is on disk, not part of a failed write: old was in the
    // same call but had not changed.
    EXPECT_TRUE(state.isUnsaved(QStringLiteral("new")));
    EXPECT_FALSE(state.isUnsaved(QStringLiteral("old")));
    EXPECT_FALSE(backend->document->contains(u"\"new\""));
    // The document on disk lacks the draft: coming back to the app must not drop it.
    runTask(store->reload());
    // new is due on the 10th and old on the 11th, so the draft comes first and has survived a
    // reload from a document without it.
    EXPECT_EQ(ids(store->reminders().value()), (QStringList{"new", "old"}));

    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !store->saveState().value().failure; }));
    EXPECT_EQ(backend->writes.size(), 4u);  // the first, then the change, two retries
    EXPECT_TRUE(backend->document->contains(u"\"new\""));
    EXPECT_FALSE(store->saveState().value().isUnsaved(QStringLiteral("new")));
    // Three attempts lead to two announcements: the first failure and the final success. The retry
    // that fails in between changes nothing in the state, so listeners are not told again.
    ASSERT_EQ(told.size(), 2);
    ASSERT_TRUE(told[0].failure);
    EXPECT_EQ(told[0].changes, (QList<UnsavedChange>{{UnsavedChange::Kind::added, "new", "Title new"}}));
    EXPECT_EQ(told[1], SaveState{});
    // One line for the cause however often it is met, and one when it passes.
    EXPECT_EQ(log.lines(), (std::vector<QString>{QStringLiteral("Zivo: saving reminders and settings failed: cannot "
                                                                "write /data/Zivo/zivo_data.json.x: No space left"),
                                                 QStringLiteral("Zivo: reminders and settings are saved again")}));
}

TEST_F(StoreTest, ReloadWaitsForQueuedWritesBeforeItReads) {
    auto store = open();
    backend->holdWrites = true;
    auto write = store->reminders().upsert(reminder("a", "2026-03-11T09:00"));
    auto reload = store->reload();
    // The write of a is still held, so a reload that had read already would have found no document
    // and dropped the reminder.
    EXPECT_FALSE(reload.isReady());
    EXPECT_TRUE(backend->finishOneWrite());
    runTask(std::move(write));
    runTask(std::move(reload));
    EXPECT_EQ(ids(store->reminders().value()), QStringList{"a"});
}

TEST_F(StoreTest, RemoveAnswersTheRemovedReminderAndWritesOnlyWhenThereWasOne) {
    auto store = open();
    runTask(store->reminders().upsert(reminder("a", "2026-03-11T09:00")));
    // Forgets the write made by the setup, so the counts below cover remove() alone.
    backend->writes.clear();

    // An unknown id is no error: the answer is empty, and with nothing changed there is nothing to
    // write.
    EXPECT_EQ(runTask(store->reminders().remove(QStringLiteral("zzz"))), std::nullopt);
    EXPECT_TRUE(backend->writes.empty());

    const auto removed = runTask(store->reminders().remove(QStringLiteral("a")));
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(removed->id(), QStringLiteral("a"));
    EXPECT_TRUE(store->reminders().value().isEmpty());
    EXPECT_EQ(backend->writes.size(), 1u);
}

TEST_F(StoreTest, ClearDoneDropsCompletedRemindersAndAlwaysWrites) {
    auto store = open();
    const Reminder done = reminder("d", "2026-03-09T09:00").copyWith({.completedAt = at("2026-03-09T09:01")});
    runTask(store->reminders().upsertAll({reminder("a", "2026-03-11T09:00"), done}));
    // Cleared so that the final count covers the two clearDone() calls. The second finds nothing
    // completed to drop and writes all the same, which makes 2.
    backend->writes.clear();
    runTask(store->reminders().clearDone());
    EXPECT_EQ(ids(store->reminders().value()), QStringList{"a"});
    runTask(store->reminders().clearDone());
    EXPECT_EQ(backend->writes.size(), 2u);
}

TEST_F(StoreTest, SettingsPublishOnlyRealChangesButAlwaysWrite) {
    auto store = open();
    int told = 0;
    std::vector<QString> changed;
    // Two ways to hear of a change: this listener runs during the call that makes it, while
    // changes() delivers from the event loop.
    store->settings().listenable().addListener([&](const BuddySettings&) { ++told; });
    store->settings().changes().listen([&](const BuddySettings& s) { changed.push_back(s.name()); });

    // These equal the settings a store without a document starts with, so nobody is told, yet the
    // write still takes place.
    runTask(store->settings().set(BuddySettings{}));
    zivo::testing::drainEvents();
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(backend->writes.size(), 1u);

    // Held back instead of run at once, so the listener's count can be seen at 1 while changes()
    // has not yet delivered.
    auto pending =
        store->settings().update([](const BuddySettings& s) { return s.copyWith({.name = QStringLiteral("Bo")}); });
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(changed.empty());  // delivered later, from the event loop
    runTask(std::move(pending));
    // Without this the delivery on changes() might still be waiting in the event loop when it is
    // compared.
    zivo::testing::drainEvents();
    EXPECT_EQ(changed, std::vector<QString>{QStringLiteral("Bo")});
    EXPECT_EQ(backend->writes.size(), 2u);
}

// The document a store writes with three reminders and the buddy named Bo.
QString documentWithThreeReminders() {
    // The damage cases are built outside a fixture, so this opens a store of its own, set to the
    // same time as the fixture's clock.
    auto clock = std::make_shared<FixedClock>(at("2026-03-10T09:00"));
    auto fake = std::make_unique<FakeStorageBackend>();
    // Bound before the fake is moved into the store, and used below to reach the document it
    // wrote.
    FakeStorageBackend& backend = *fake;
    auto store = runTask(ZivoStore::open(std::move(fake), clock, LocalZone::system()));
    runTask(store->reminders().upsertAll(
        {reminder("a", "2026-03-11T09:00"), reminder("b", "2026-03-12T09:00"), reminder("c", "2026-03-13T09:00")}));
    runTask(
        store->settings().update([](const BuddySettings& s) { return s.copyWith({.name = QStringLiteral("Bo")}); }));
    // Returned as a copy, made before the store and its backend go out of scope.
    return *backend.document;
}

// Cuts the text extra characters after the end of the first mark. With "abcdef", "bc" and 1 the
// length kept is 1 + 2 + 1 = 4, giving "abcd". The mark must occur in the text: a position of -1
// would cut near the start instead.
QString cutAfter(const QString& text, const QString& mark, int extra) {
    return text.left(text.indexOf(mark) + mark.size() + extra);
}

// A broken document, the ids that can be rescued from it in sorted order, and the buddy's name,
// which is Zivo when the settings are beyond reach.
struct DamageCase {
    const char* name;
    QString document;
    QStringList recovered;
    QString buddyName;
};

class Damaged : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(Damaged, IsKeptAsideAndWhatCanBeReadComesBackAtOnce) {
    const DamageCase& c = GetParam();
    LogCapture log;
    auto store = open(c.document);
    EXPECT_EQ(ids(store->reminders().value()), c.recovered);
    EXPECT_EQ(store->settings().value().name(), c.buddyName);
    // The copy must hold the damaged text unchanged, since it is the only place where the parts
    // that could not be read survive. Its name carries the clock's time.
    ASSERT_EQ(backend->kept.size(), 1u);
    EXPECT_EQ(backend->kept[0].first, QStringLiteral("zivo_data.json.damaged-20260310-090000"));
    EXPECT_EQ(backend->kept[0].second, c.document);
    // Opening alone replaces the damaged document, with no change from the user. The one write
    // holds what was recovered.
    ASSERT_EQ(backend->writes.size(), 1u);
    EXPECT_EQ(backend->document, store->exportJson());
    // One reminder takes the singular; zero takes the plural, as in "0 reminders".
    const QString count =
        c.recovered.size() == 1 ? QStringLiteral("1 reminder") : QStringLiteral("%1 reminders").arg(c.recovered.size());
    EXPECT_EQ(store->notices().value(),
              QStringList{QStringLiteral("Your reminders file was damaged. Zivo kept it as "
                                         "zivo_data.json.damaged-20260310-090000 and brought back ") +
                          count + u'.'});

    // Kept once: later writes replace the recovered document only.
    runTask(store->reminders().upsert(reminder("d", "2026-03-14T09:00")));
    EXPECT_EQ(backend->kept.size(), 1u);
}

// Reminders come before settings in the document, so a cut inside "Title c" loses both c and the
// name Bo, while a cut 8 characters past the name keeps all three reminders and the name. A bad
// character in the middle costs just its own record: a, c and the settings after them are still
// read. 1e999 is well-formed but too large for a double, so it makes the document damaged, though
// a is recovered.
INSTANTIATE_TEST_SUITE_P(
    Documents, Damaged,
    ::testing::Values(DamageCase{"CutInsideTheThirdReminder",
                                 cutAfter(documentWithThreeReminders(), QStringLiteral("\"Title c"), 0),
                                 {"a", "b"},
                                 kZivo},
                      DamageCase{"CutInsideTheSettings",
                                 cutAfter(documentWithThreeReminders(), QStringLiteral("\"name\": \"Bo\","), 8),
                                 {"a", "b", "c"},
                                 QStringLiteral("Bo")},
                      DamageCase{"ABadByteInTheSecondReminder",
                                 [] {
                                     QString text = documentWithThreeReminders();
                                     // Searches backwards from the id of b to the brace that opens
                                     // its record. Overwriting that brace with a control character
                                     // breaks b and leaves its neighbours intact.
                                     const qsizetype second =
                                         text.lastIndexOf(u'{', text.indexOf(QStringLiteral("\"id\": \"b\"")));
                                     text[second] = QChar(0x01);
                                     return text;
                                 }(),
                                 {"a", "c"},
                                 QStringLiteral("Bo")},
                      DamageCase{
                          "NumberOutOfRange",
                          QStringLiteral(R"({"reminders": [{"id": "a", "due": "2026-03-11T09:00:00"}], "x": 1e999})"),
                          {"a"},
                          kZivo},
                      // What is left after a lost write: damaged, not absent.
                      DamageCase{"Empty", QString(), {}, kZivo}, DamageCase{"Blank", QStringLiteral(" \n "), {}, kZivo},
                      DamageCase{"NotJson", QStringLiteral("{"), {}, kZivo}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(StoreTest, ADamagedDocumentOnAFullDiskIsNotReplacedBeforeItIsKeptAside) {
    LogCapture log;
    auto fake = std::make_unique<FakeStorageBackend>();
    fake->document = QStringLiteral(R"({"reminders": [{"id": "a", "due": "2026-03-11T09:00:00"}, {"id": "b)");
    fake->failNextWrites = 1;  // the copy meets a full disk
    backend = fake.get();
    auto store = runTask(ZivoStore::open(std::move(fake), clock, LocalZone::system(), std::chrono::milliseconds(20)));
    // The copy used up the one failure, and the document was not touched after it. Writing first
    // would have destroyed the damaged text before it was kept anywhere.
    EXPECT_TRUE(backend->writes.empty());
    EXPECT_EQ(store->saveState().value().failure->causeSentence(), QStringLiteral("Your disk is full."));
    // The retry, 20 ms later, makes the copy and then writes the document. The kept text still
    // ends in the middle of b, while the new document holds the recovered a.
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !store->saveState().value().failure; }));
    ASSERT_EQ(backend->kept.size(), 1u);
    EXPECT_TRUE(backend->kept[0].second->endsWith(u"{\"id\": \"b"));
    EXPECT_TRUE(backend->document->contains(u"\"a\""));
}

TEST_F(StoreTest, ANewerDocumentKeepsWhatThisBuildDoesNotKnow) {
    // Unknown content sits at three levels: a top-level member, a member of the settings and a
    // member of a reminder. Record x has an object where the title should be text, so it cannot be
    // shown, but it must not be lost either.
    const QString newer =
        QStringLiteral(R"({"schemaVersion": 2, "savedAt": "2026-03-09T09:00:00",)"
                       R"( "reminders": [{"id": "a", "title": "Dentist", "due": "2026-03-11T09:00:00",)"
                       R"( "location": {"name": "Clinic"}},)"
                       R"( {"id": "x", "title": {"text": "Moon"}}],)"
                       R"( "settings": {"name": "Bo", "newerSetting": [1, 2]},)"
                       R"( "places": ["home"]})");
    LogCapture log;
    auto store = open(newer);
    EXPECT_EQ(ids(store->reminders().value()), QStringList{"a"});
    // Opening a newer document leaves it alone. The copy is put off until a change makes a write
    // necessary.
    EXPECT_TRUE(backend->writes.empty());
    runTask(store->reload());  // a return to the front before any change

    runTask(store->reminders().upsert(reminder("b", "2026-03-12T09:00")));
    // The original, before the first write replaces it.
    ASSERT_EQ(backend->kept.size(), 1u);
    EXPECT_EQ(backend->kept[0].first, QStringLiteral("zivo_data.json.version-2-20260310-090000"));
    EXPECT_EQ(backend->kept[0].second, newer);
    const Json written = Json::parse(backend->document->toStdString());
    // The number stays 2, although a store starting without a document writes 1. The unknown
    // members are still in there, so the document remains a newer one.
    EXPECT_EQ(written["schemaVersion"], 2);
    EXPECT_EQ(written["places"], Json::parse(R"(["home"])"));
    EXPECT_EQ(written["settings"]["name"], "Bo");
    EXPECT_EQ(written["settings"]["newerSetting"], Json::parse("[1, 2]"));
    // The readable reminders come first in sorted order, and x moves from second place to the end.
    ASSERT_EQ(written["reminders"].size(), 3u);
    EXPECT_EQ(written["reminders"][0]["id"], "a");
    EXPECT_EQ(written["reminders"][0]["location"], Json::parse(R"({"name": "Clinic"})"));
    EXPECT_EQ(written["reminders"][1]["id"], "b");
    // Unknown members belong to the reminder they were read with and do not spread to new ones.
    EXPECT_FALSE(written["reminders"][1].contains("location"));
    // A record this build cannot read is written back as it was.
    EXPECT_EQ(written["reminders"][2], Json::parse(R"({"id": "x", "title": {"text": "Moon"}})"));

    // An edit keeps the reminder's own unknown member; the copy is made once.
    runTask(store->reminders().upsert(
        store->reminders().byId(QStringLiteral("a"))->copyWith({.title = QStringLiteral("Dentist!")})));
    const Json again = Json::parse(backend->document->toStdString());
    EXPECT_EQ(again["reminders"][0]["title"], "Dentist!");
    EXPECT_EQ(again["reminders"][0]["location"], Json::parse(R"({"name": "Clinic"})"));
    EXPECT_EQ(backend->kept.size(), 1u);
    // Coming back to the front reads the document this run wrote: no new copy.
    runTask(store->reload());
    // The document still says version 2 after the reload, so the version alone cannot decide on a
    // copy; a second one would hold this run's own output instead of the original.
    runTask(store->reminders().upsert(reminder("c", "2026-03-13T09:00")));
    EXPECT_EQ(backend->kept.size(), 1u);
    EXPECT_EQ(Json::parse(backend->document->toStdString())["places"], Json::parse(R"(["home"])"));
}

TEST_F(StoreTest, ADocumentThatCannotBeOpenedIsNeverWrittenOver) {
    auto fake = std::make_unique<FakeStorageBackend>();
    // The document exists but cannot be read, which is neither absent nor damaged. The store still
    // opens, with the failure already in its state.
    fake->readFailure = SaveFailure{EISDIR, QStringLiteral("/data/Zivo"), QStringLiteral("cannot read"),
                                    QStringLiteral("/data/Zivo/zivo_data.json")};
    backend = fake.get();
    LogCapture log;
    auto store = runTask(ZivoStore::open(std::move(fake), clock, LocalZone::system()));
    const QString sentence =
        QStringLiteral("Zivo can’t read your reminders file /data/Zivo/zivo_data.json: it is a folder.");
    ASSERT_TRUE(store->saveState().value().failure);
    EXPECT_EQ(store->saveState().value().failure->causeSentence(), sentence);

    try {
        runTask(store->reminders().upsert(reminder("a", "2026-03-11T09:00")));
        ADD_FAILURE() << "the change was reported as saved";
    } catch (const StorageError& error) {
        EXPECT_EQ(error.failure().reminderSentence(), sentence + QStringLiteral(" This reminder isn’t saved yet."));
    }
    // Nobody knows what the unread document holds, so the change is refused without a write being
    // tried, and there is no text to copy aside either.
    EXPECT_TRUE(backend->writes.empty());
    EXPECT_TRUE(backend->kept.empty());
    EXPECT_TRUE(store->saveState().value().isUnsaved(QStringLiteral("a")));

    // At the end the change waits for the next start.
    runTask(store->lastSave());
    EXPECT_TRUE(backend->writes.empty());
    ASSERT_TRUE(backend->held);
    EXPECT_TRUE(backend->held->contains(u"\"a\""));
}

// A full disk: an add, a done, a snooze, an edit and a delete, each listed
// with what is not on disk yet.
TEST_F(StoreTest, EveryChangeOnAFullDiskIsListedUntilAWriteSavesIt) {
    // An hour's delay keeps the automatic retry out of this test, so changes reach the disk only
    // when the test asks for it.
    auto store = open(std::nullopt, std::chrono::hours(1));
    runTask(store->reminders().upsertAll({reminder("rent", "2026-03-11T09:00"), reminder("plants", "2026-03-12T09:00"),
                                          reminder("tea", "2026-03-13T09:00"), reminder("bin", "2026-03-14T09:00")}));
    backend->failNextWrites = 100;
    // Failure is expected here and the state is what matters, so the error is swallowed.
    const auto attempt = [](QCoro::Task<void> task) {
        try {
            runTask(std::move(task));
        } catch (const StorageError&) {
        }
    };
    attempt(store->reminders().upsert(reminder("bread", "2026-03-10T09:10")));
    attempt(store->reminders().upsert(
        store->reminders().byId(QStringLiteral("rent"))->copyWith({.completedAt = at("2026-03-10T09:00")})));
    attempt(store->reminders().upsert(
        store->reminders().byId(QStringLiteral("tea"))->copyWith({.snoozedUntil = at("2026-03-13T10:00")})));
    attempt(store->reminders().upsert(
        store->reminders().byId(QStringLiteral("plants"))->copyWith({.title = QStringLiteral("Water plants")})));
    // remove() answers a reminder, so its task has another type than attempt() takes and needs its
    // own handler.
    try {
        runTask(store->reminders().remove(QStringLiteral("bin")));
    } catch (const StorageError&) {
    }
    attempt(
        store->settings().update([](const BuddySettings& s) { return s.copyWith({.name = QStringLiteral("Bo")}); }));

    QStringList sentences;
    for (const UnsavedChange& change : store->saveState().value().changes) sentences.append(change.sentence());
    // Sorted so that the check does not depend on the order of the list. Sentences that open with
    // a quotation mark come before those that open with "The".
    sentences.sort();
    EXPECT_EQ(
        sentences,
        (QStringList{"\"Title bin\" isn’t deleted yet.", "\"Title bread\" isn’t saved yet.",
                     "\"Title rent\" isn’t marked done yet.", "The change to \"Water plants\" isn’t saved yet.",
                     "The change to your settings isn’t saved yet.", "The snooze of \"Title tea\" isn’t saved yet."}));

    backend->failNextWrites = 0;
    // One successful write clears the six entries together, because the document carries the whole
    // state.
    runTask(store->save());
    EXPECT_EQ(store->saveState().value(), SaveState{});
}

TEST_F(StoreTest, TheLastSaveHoldsWhatTheDiskRefusesAndTheNextStartAppliesIt) {
    auto store = open(std::nullopt, std::chrono::hours(1));
    runTask(store->reminders().upsertAll({reminder("rent", "2026-03-11T09:00"), reminder("bin", "2026-03-14T09:00")}));
    const QString before = *backend->document;
    backend->failNextWrites = 100;
    const auto attempt = [](QCoro::Task<void> task) {
        try {
            runTask(std::move(task));
        } catch (const StorageError&) {
        }
    };
    attempt(store->reminders().upsert(reminder("bread", "2026-03-10T09:10")));
    attempt(store->reminders().upsert(
        store->reminders().byId(QStringLiteral("rent"))->copyWith({.completedAt = at("2026-03-10T09:00")})));
    try {
        runTask(store->reminders().remove(QStringLiteral("bin")));
    } catch (const StorageError&) {
    }
    // Capturing starts after the failed changes, so the single line expected below comes from
    // lastSave().
    LogCapture log;
    // The disk still refuses, so this ends without an error and holds the changes apart, while the
    // document stays as it was. The three are the added bread, the completed rent and the deleted
    // bin.
    runTask(store->lastSave());
    EXPECT_EQ(*backend->document, before);
    ASSERT_TRUE(backend->held);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], QStringLiteral("Zivo: 3 changes the reminders document could not take kept in "
                                             "/run/user/1000/Zivo/unsaved.json for the next start"));

    // The next start, with space again: the changes are applied and written,
    // and the held ones forgotten.
    auto fake = std::make_unique<FakeStorageBackend>();
    fake->document = before;
    // Must come before backend is pointed at the new fake on the next line, since the held text is
    // read from the old one.
    fake->held = backend->held;
    backend = fake.get();
    auto next = runTask(ZivoStore::open(std::move(fake), clock, LocalZone::system()));
    // bin is gone, and bread, due on the 10th, sorts before rent on the 11th.
    EXPECT_EQ(ids(next->reminders().value()), (QStringList{"bread", "rent"}));
    EXPECT_TRUE(next->reminders().byId(QStringLiteral("rent"))->isCompleted());
    EXPECT_EQ(next->notices().value(),
              QStringList{QStringLiteral("Zivo brought back 3 changes it couldn’t save when it last ended.")});
    // The three changes go out in one write, and held is emptied once the document contains them.
    EXPECT_EQ(backend->writes.size(), 1u);
    EXPECT_TRUE(backend->document->contains(u"\"bread\""));
    EXPECT_FALSE(backend->held);
}

TEST_F(StoreTest, HeldChangesWaitWhileTheDiskIsStillFull) {
    auto fake = std::make_unique<FakeStorageBackend>();
    fake->document =
        QStringLiteral(R"({"reminders": [{"id": "rent", "title": "Pay rent", "due": "2026-03-11T09:00:00"}]})");
    // Held by hand as an earlier run would have left it: a full record for the added reminder, but
    // just the id for the deleted one.
    HeldChanges held;
    held.reminders.append(reminder("bread", "2026-03-10T09:10").toJson());
    held.deleted.append(QStringLiteral("rent"));
    fake->held = held.toText();
    fake->failNextWrites = 1;
    backend = fake.get();
    LogCapture log;
    auto store = runTask(ZivoStore::open(std::move(fake), clock, LocalZone::system(), std::chrono::hours(1)));
    // The held changes show at once even though writing them failed: bread is in the list and rent
    // is not.
    EXPECT_EQ(ids(store->reminders().value()), QStringList{"bread"});
    EXPECT_TRUE(backend->held);  // kept until the document holds them
    QStringList sentences;
    for (const UnsavedChange& change : store->saveState().value().changes) sentences.append(change.sentence());
    // The title "Pay rent" can only have come from the document, as the held changes carry no more
    // than the id.
    EXPECT_EQ(sentences, (QStringList{"\"Title bread\" isn’t saved yet.", "\"Pay rent\" isn’t deleted yet."}));
    // The single failure was spent during open(), so this write succeeds and the held changes are
    // no longer needed.
    runTask(store->save());
    EXPECT_FALSE(backend->held);
}

TEST_F(StoreTest, TheLastSaveWritesTheDocumentOnceSpaceIsBack) {
    auto store = open(std::nullopt, std::chrono::hours(1));
    // Only the change's own write fails, so lastSave() finds room again.
    backend->failNextWrites = 1;
    try {
        runTask(store->reminders().upsert(reminder("bread", "2026-03-10T09:10")));
    } catch (const StorageError&) {
    }
    LogCapture log;
    runTask(store->lastSave());
    EXPECT_TRUE(backend->document->contains(u"\"bread\""));
    // With the document written there is nothing to hold for the next start, and the unsaved list
    // is empty too.
    EXPECT_FALSE(backend->held);
    EXPECT_EQ(store->saveState().value(), SaveState{});
}
}  // namespace
}  // namespace zivo::documents
