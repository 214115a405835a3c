/*
 * Runs PlatformGlue between a store in memory and a fake native host. Changes to the store must
 * reach the host as menu, buddy and unsaved-changes calls; menu actions sent by the host must
 * reach the navigation and the settings. Lifecycle changes must lead to one reload at a time.
 * Messages travel through the event loop, so a test drains events or waits before it looks at the
 * result.
 */
#include "app/main/reminders/platform_glue.h"

#include "app/base/background_task.h"
#include "app/main/reminders/tests/runtime_fixture.h"
#include "channels/native_channel.h"
#include "channels/native_payloads.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zivo::reminders {
namespace {

using engine::EncodableMap;
using zivo::testing::drainEvents;
using zivo::testing::runTask;
using zivo::testing::waitUntil;
namespace key = channels::native::key;

class PlatformGlueTest : public testing::ServicesFixture {
protected:
    // Called by each test and not from SetUp, so a test can fill the store or clear `desktop`
    // first. The drain lets the first calls reach the fake host.
    void startGlue() {
        glue = std::make_unique<PlatformGlue>(services(), delivery);
        glue->start();
        runTask(bridge.init());
        drainEvents();
    }

    // Plays the host's side of a menu click. One drain delivers the action, but a save it sets off
    // may take longer, so tests that depend on one use waitUntil.
    void menu(EncodableMap args) {
        host.send(QString::fromLatin1(channels::native::app_method::kMenuAction), std::move(args));
        drainEvents();
    }

    // The ids of the last menu sent, in its order. The result is empty both when no menu was sent
    // and when the last one had no rows, so an empty result proves a sent menu only after an
    // earlier one had rows.
    std::vector<QString> menuIds() const {
        const auto calls = hostCalls(channels::native::host_method::kSetMenuReminders);
        std::vector<QString> ids;
        if (calls.empty()) return ids;
        // The list walked here lives inside `calls`, which must stay a named local for as long as
        // the loop runs.
        for (const auto& row : *calls.back().args.asMap()->find(QString::fromLatin1(key::kReminders))->asList()) {
            ids.push_back(*row.asMap()->find(QString::fromLatin1(key::kId))->asString());
        }
        return ids;
    }

    // A member of the derived fixture, so it is destroyed before the services, bridge and store of
    // the base.
    std::unique_ptr<PlatformGlue> glue;
};

TEST_F(PlatformGlueTest, StartSendsTheMenuAndTheBuddyOnceThenFollowsTheList) {
    // Stored before the start, so the first menu must come from what the store already holds.
    runTask(store->reminders().upsert(testing::reminder(QStringLiteral("a"), testing::at("2026-03-10T10:00"))));
    startGlue();
    EXPECT_EQ(menuIds(), std::vector<QString>{QStringLiteral("a")});
    EXPECT_EQ(speaker.applied.size(), 1u);
    ASSERT_EQ(hostCalls(channels::native::host_method::kSetBuddyVisible).size(), 1u);

    runTask(store->reminders().upsert(testing::reminder(QStringLiteral("b"), testing::at("2026-03-10T09:30"))));
    drainEvents();
    // `b` was added later but is due at 09:30, before `a` at 10:00.
    EXPECT_EQ(menuIds(), (std::vector<QString>{QStringLiteral("b"), QStringLiteral("a")}));
    runTask(store->reminders().remove(QStringLiteral("a")));
    runTask(store->reminders().remove(QStringLiteral("b")));
    drainEvents();
    // An empty menu is sent too.
    EXPECT_TRUE(menuIds().empty());
    // Still the one call from the start, as changes to the list leave showRunner alone.
    EXPECT_EQ(hostCalls(channels::native::host_method::kSetBuddyVisible).size(), 1u);
}

TEST_F(PlatformGlueTest, TheHostHearsHowManyChangesAreNotSavedAndWhy) {
    startGlue();
    EXPECT_TRUE(hostCalls(channels::native::host_method::kSetUnsavedChanges).empty());
    storage->failWrites =
        documents::SaveFailure{ENOSPC, QStringLiteral("/data/Zivo"), QStringLiteral("cannot write"), {}};
    // The failure reaches the caller, yet the change still counts as unsaved: two failed upserts
    // make the 2 expected below.
    EXPECT_ANY_THROW(
        runTask(store->reminders().upsert(testing::reminder(QStringLiteral("a"), testing::at("2026-03-10T10:00")))));
    EXPECT_ANY_THROW(
        runTask(store->reminders().upsert(testing::reminder(QStringLiteral("b"), testing::at("2026-03-10T11:00")))));
    drainEvents();
    auto told = hostCalls(channels::native::host_method::kSetUnsavedChanges);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(channels::native::UnsavedChanges::fromValue(told.back().args),
              (channels::native::UnsavedChanges{2, QStringLiteral("Your disk is full.")}));

    storage->failWrites.reset();
    // One successful save covers both changes, and the host is told the default value, nothing
    // unsaved.
    runTask(store->save());
    drainEvents();
    told = hostCalls(channels::native::host_method::kSetUnsavedChanges);
    EXPECT_EQ(channels::native::UnsavedChanges::fromValue(told.back().args), channels::native::UnsavedChanges{});
}

TEST_F(PlatformGlueTest, WithoutDesktopViewsTheHostIsNeverToldTheBuddysVisibility) {
    // Must come before startGlue, which makes the services and copies the flag into them.
    desktop = false;
    startGlue();
    menu({{key::kAction, "toggleBuddy"}, {key::kVisible, false}});
    // The setting does change, which shows that the action was handled and the host's silence is
    // not just a matter of timing.
    ASSERT_TRUE(waitUntil([&] { return !store->settings().value().showRunner(); }));
    drainEvents();
    EXPECT_TRUE(hostCalls(channels::native::host_method::kSetBuddyVisible).empty());
}

TEST_F(PlatformGlueTest, ToggleBuddySavesOnlyAChangeAndTheHostHearsIt) {
    startGlue();
    menu({{key::kAction, "toggleBuddy"}, {key::kVisible, true}});
    drainEvents();
    // The buddy is shown by default, so asking for true changes nothing. The storage starts
    // without a document, so a value here would mean a write.
    EXPECT_FALSE(storage->document.has_value()) << "an unchanged visibility saved the document";

    menu({{key::kAction, "toggleBuddy"}, {key::kVisible, false}});
    ASSERT_TRUE(waitUntil([&] { return storage->document.has_value(); }));
    EXPECT_FALSE(store->settings().value().showRunner());
    const auto told = hostCalls(channels::native::host_method::kSetBuddyVisible);
    // One call from the start and one from the change.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told.back().args.asMap()->find(QString::fromLatin1(key::kVisible))->asBool(), false);
}

TEST_F(PlatformGlueTest, MenuActionsMoveTheReminderScreens) {
    startGlue();
    int changes = 0;
    QObject::connect(&services().nav, &AppNav::changed, [&] { ++changes; });

    menu({{key::kAction, "openReminder"}, {key::kReminderId, "r1"}});
    EXPECT_EQ(services().nav.editId(), QStringLiteral("r1"));
    EXPECT_EQ(services().nav.tab(), ZivoTab::home);
    menu({{key::kAction, "openReminder"}});  // no id: nothing
    menu({{key::kAction, "addReminder"}});
    EXPECT_EQ(services().nav.tab(), ZivoTab::add);
    EXPECT_EQ(services().nav.text(), std::nullopt);
    menu({{key::kAction, "myBuddy"}});
    EXPECT_EQ(services().nav.tab(), ZivoTab::buddy);
    menu({{key::kAction, "myBuddy"}});  // already there: nobody told
    menu({{key::kAction, "settings"}});
    EXPECT_EQ(services().nav.tab(), ZivoTab::settings);
    menu({{key::kAction, "quit"}});
    menu({{key::kAction, "openApp"}});
    // The four are the opening of r1, the add tab, the buddy tab and the settings tab. Opening
    // without an id, the repeated myBuddy, quit and openApp add none.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(services().nav.tab(), ZivoTab::settings);
}

TEST_F(PlatformGlueTest, AResumeDuringAResumeStartsNothingMore) {
    startGlue();
    // Set before the save begins, because a write looks at the flag only as it enters.
    storage->holdWrites = true;
    // A write in flight keeps the reload waiting.
    runInBackground(store->save(), QStringLiteral("save"));
    const int readsBefore = storage->reads;

    auto first = std::make_shared<bool>(false);
    auto second = std::make_shared<bool>(false);
    // Captures nothing: the task and the flag are parameters, which the coroutine keeps in its own
    // frame while it waits.
    auto track = [](QCoro::Task<void> task, std::shared_ptr<bool> done) -> QCoro::Task<void> {
        co_await std::move(task);
        *done = true;
    };
    runInBackground(track(glue->resume(), first), QStringLiteral("first"));
    runInBackground(track(glue->resume(), second), QStringLiteral("second"));
    drainEvents();
    // The second resume returns at once, while the first still waits for the held write.
    EXPECT_TRUE(*second);
    EXPECT_FALSE(*first);

    storage->releaseWrites();
    ASSERT_TRUE(waitUntil([&] { return *first; }));
    // Two resumes, one read.
    EXPECT_EQ(storage->reads, readsBefore + 1);

    // The guard is down again: the next resume reloads.
    runTask(glue->resume());
    EXPECT_EQ(storage->reads, readsBefore + 2);
}

TEST_F(PlatformGlueTest, OnlyTheActiveStateCountsAsAResume) {
    startGlue();
    const int readsBefore = storage->reads;
    glue->didChangeAppLifecycleState(Qt::ApplicationInactive);
    glue->didChangeAppLifecycleState(Qt::ApplicationHidden);
    drainEvents();
    EXPECT_EQ(log->resumes, 0);
    glue->didChangeAppLifecycleState(Qt::ApplicationActive);
    // The reload runs on its own after the call returns, so the test waits for its read before it
    // checks the delivery's count.
    ASSERT_TRUE(waitUntil([&] { return storage->reads == readsBefore + 1; }));
    EXPECT_EQ(log->resumes, 1);
}

}  // namespace
}  // namespace zivo::reminders
