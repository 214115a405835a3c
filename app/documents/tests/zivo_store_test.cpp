#include "app/documents/zivo_store.h"
#include "app/documents/tests/fake_storage_backend.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace zivo::documents {
namespace {

using reminders::Reminder;
using reminders::Repeat;
using testing::FakeStorageBackend;
using zivo::testing::LogCapture;
using zivo::testing::runTask;

LocalDateTime at(const char* text) {
    return *LocalDateTime::parse(QString::fromLatin1(text));
}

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

    std::unique_ptr<ZivoStore> open(std::optional<QString> document = std::nullopt,
                                    std::chrono::milliseconds retryAfter = ZivoStore::kRetryAfter) {
        auto fake = std::make_unique<FakeStorageBackend>();
        fake->document = std::move(document);
        backend = fake.get();
        return runTask(ZivoStore::open(std::move(fake), clock, LocalZone::system(), retryAfter));
    }

    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(at("2026-03-10T09:00"));
    FakeStorageBackend* backend = nullptr;
};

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
    LogCapture log;
    auto store = open(c.document);
    EXPECT_EQ(ids(store->reminders().value()), c.reminderIds);
    EXPECT_EQ(store->settings().value().name(), c.buddyName);
    QStringList logged;
    for (const auto& line : log.lines()) logged.append(line);
    ASSERT_EQ(logged.size(), c.logPrefixes.size()) << qPrintable(logged.join(u'\n'));
    for (int i = 0; i < logged.size(); ++i)
        EXPECT_TRUE(logged[i].startsWith(c.logPrefixes[i])) << qPrintable(logged[i]);
    EXPECT_TRUE(backend->writes.empty());
}

const QString kZivo = QStringLiteral("Zivo");

INSTANTIATE_TEST_SUITE_P(
    Documents, StoreLoad,
    ::testing::Values(
        LoadCase{"Missing", std::nullopt, {}, kZivo, {}},
        // What is left after a lost write: corrupt, not absent.
        LoadCase{"Empty", QString(), {}, kZivo, {"ZivoStore: corrupt store, starting fresh: "}},
        LoadCase{"Blank", QStringLiteral(" \n "), {}, kZivo, {"ZivoStore: corrupt store, starting fresh: "}},
        LoadCase{"NotJson", QStringLiteral("{"), {}, kZivo, {"ZivoStore: corrupt store, starting fresh: "}},
        LoadCase{"NumberOutOfRange",
                 QStringLiteral(R"({"reminders": [], "x": 1e999})"),
                 {},
                 kZivo,
                 {"ZivoStore: corrupt store, starting fresh: "}},
        LoadCase{"Array", QStringLiteral("[]"), {}, kZivo, {}}, LoadCase{"Null", QStringLiteral("null"), {}, kZivo, {}},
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
    EXPECT_LT(text.indexOf(u"\"reminders\""), text.indexOf(u"\n  \"settings\": {"));
    EXPECT_EQ(backend->document, text);

    const auto reminders = store->reminders().value();
    runTask(store->reload());
    EXPECT_EQ(store->reminders().value(), reminders);
}

TEST_F(StoreTest, UpsertReplacesByIdAndKeepsTheListSortedByEffectiveTime) {
    auto store = open();
    runTask(store->reminders().upsertAll({reminder("a", "2026-03-11T09:00"), reminder("b", "2026-03-12T09:00"),
                                          reminder("c", "2026-03-13T09:00", at("2026-03-10T10:00"))}));
    EXPECT_EQ(ids(store->reminders().value()), (QStringList{"c", "a", "b"}));

    runTask(store->reminders().upsert(reminder("b", "2026-03-10T12:00")));
    EXPECT_EQ(ids(store->reminders().value()), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(store->reminders().byId(QStringLiteral("b"))->due(), at("2026-03-10T12:00"));
    EXPECT_EQ(store->reminders().value().size(), 3);
}

TEST_F(StoreTest, UpsertLeavesOneReminderPerIdWhenTheDocumentHeldTwo) {
    auto store = open(QStringLiteral(R"({"reminders": [{"id": "a", "due": "2026-03-11T09:00:00"},)"
                                     R"( {"id": "a", "due": "2026-03-12T09:00:00"}, {"id": "b"}]})"));
    ASSERT_EQ(store->reminders().value().size(), 3);

    const Reminder done = reminder("a", "2026-03-11T09:00").copyWith({.completedAt = at("2026-03-10T09:00")});
    runTask(store->reminders().upsert(done));
    EXPECT_EQ(ids(store->reminders().value()), (QStringList{"b", "a"}));
    EXPECT_EQ(store->reminders().byId(QStringLiteral("a")), done);
}

TEST_F(StoreTest, WritesRunOneAtATimeInOrderAndAFailedOneDoesNotStopTheNext) {
    auto store = open();
    backend->holdWrites = true;
    backend->failNextWrites = 1;
    int published = 0;
    store->reminders().listenable().addListener([&](const QList<Reminder>&) { ++published; });

    auto first = store->reminders().upsert(reminder("a", "2026-03-11T09:00"));
    auto second = store->reminders().upsert(reminder("b", "2026-03-12T09:00"));
    // Both changes are visible before any write has finished.
    EXPECT_EQ(published, 2);
    EXPECT_EQ(store->reminders().value().size(), 2);
    EXPECT_EQ(backend->writes.size(), 1u);

    EXPECT_TRUE(backend->finishOneWrite());
    EXPECT_THROW(runTask(std::move(first)), StorageError);
    ASSERT_EQ(backend->writes.size(), 2u);
    EXPECT_TRUE(backend->finishOneWrite());
    EXPECT_NO_THROW(runTask(std::move(second)));

    EXPECT_EQ(backend->mostRunningAtOnce, 1);
    EXPECT_FALSE(backend->writes[0].contains(u"\"b\""));
    EXPECT_TRUE(backend->document->contains(u"\"a\"") && backend->document->contains(u"\"b\""));
}

TEST_F(StoreTest, AFailedWriteKeepsTheChangeAsAnUnsavedDraftUntilARetrySavesIt) {
    auto store = open(std::nullopt, std::chrono::milliseconds(20));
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
    EXPECT_TRUE(state.isUnsaved(QStringLiteral("new")));
    EXPECT_FALSE(state.isUnsaved(QStringLiteral("old")));
    EXPECT_FALSE(backend->document->contains(u"\"new\""));
    // The document on disk lacks the draft: coming back to the app must not drop it.
    runTask(store->reload());
    EXPECT_EQ(ids(store->reminders().value()), (QStringList{"new", "old"}));

    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !store->saveState().value().failure; }));
    EXPECT_EQ(backend->writes.size(), 4u);  // the first, then the change, two retries
    EXPECT_TRUE(backend->document->contains(u"\"new\""));
    EXPECT_FALSE(store->saveState().value().isUnsaved(QStringLiteral("new")));
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].failure && told[0].unsavedReminders == QSet<QString>{"new"});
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
    EXPECT_FALSE(reload.isReady());
    EXPECT_TRUE(backend->finishOneWrite());
    runTask(std::move(write));
    runTask(std::move(reload));
    EXPECT_EQ(ids(store->reminders().value()), QStringList{"a"});
}

TEST_F(StoreTest, RemoveAnswersTheRemovedReminderAndWritesOnlyWhenThereWasOne) {
    auto store = open();
    runTask(store->reminders().upsert(reminder("a", "2026-03-11T09:00")));
    backend->writes.clear();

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
    store->settings().listenable().addListener([&](const BuddySettings&) { ++told; });
    store->settings().changes().listen([&](const BuddySettings& s) { changed.push_back(s.name()); });

    runTask(store->settings().set(BuddySettings{}));
    zivo::testing::drainEvents();
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(backend->writes.size(), 1u);

    auto pending =
        store->settings().update([](const BuddySettings& s) { return s.copyWith({.name = QStringLiteral("Bo")}); });
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(changed.empty());  // delivered later, from the event loop
    runTask(std::move(pending));
    zivo::testing::drainEvents();
    EXPECT_EQ(changed, std::vector<QString>{QStringLiteral("Bo")});
    EXPECT_EQ(backend->writes.size(), 2u);
}

TEST_F(StoreTest, AnUnreadableDocumentIsKeptAsideBeforeTheFirstWrite) {
    LogCapture log;
    auto store = open(QStringLiteral("{\"reminders\": [ {\"id\": \"precious\""));
    EXPECT_FALSE(backend->keptUnreadable.has_value());  // nothing happens until a change
    runTask(store->reminders().upsert(reminder("a", "2026-03-11T09:00")));
    EXPECT_EQ(backend->keptUnreadable, QStringLiteral("{\"reminders\": [ {\"id\": \"precious\""));
    EXPECT_TRUE(backend->document->contains(u"\"a\""));

    backend->keptUnreadable.reset();
    runTask(store->reminders().upsert(reminder("b", "2026-03-11T09:00")));
    EXPECT_FALSE(backend->keptUnreadable.has_value());
}

TEST_F(StoreTest, AnEmptyDocumentIsKeptAsideRatherThanSilentlyReplaced) {
    for (const QString& document : {QString(), QStringLiteral(" \n ")}) {
        LogCapture log;
        auto store = open(document);
        runTask(store->reminders().upsert(reminder("a", "2026-03-11T09:00")));
        EXPECT_EQ(backend->keptUnreadable, document);
        EXPECT_TRUE(backend->document->contains(u"\"a\""));
    }
}

TEST_F(StoreTest, AReadableDocumentIsNotKeptAside) {
    auto store = open(QStringLiteral("[]"));
    runTask(store->reminders().upsert(reminder("a", "2026-03-11T09:00")));
    EXPECT_FALSE(backend->keptUnreadable.has_value());
}

}  // namespace
}  // namespace zivo::documents
