/*
 * Drives the card through its object names, as a user would through its controls. The tests bring
 * a manager up with ensure(), build a card over it, trigger an action and wait until the owner's
 * callback has been counted. Then they compare the labels and buttons, and in places the env file,
 * with what is expected. The backend's answers and the launch agent's behaviour are set through
 * the fixture, and have to be in place before the step that reads them.
 */
#include "app/supervision/views/backend_settings.h"

#include "app/supervision/tests/manager_fixture.h"
#include "testing/qt/qt_test_support.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zivo::supervision {
namespace {

class BackendSettingsTest : public ManagerFixture {
protected:
    QString text(QWidget& card, const char* name) {
        // The label's own text is markup; the bare sentence is in this property.
        return card.findChild<QLabel*>(QString::fromLatin1(name))->property("plain").toString();
    }
    QPushButton* helperButton(QWidget& card) { return card.findChild<QPushButton*>(QStringLiteral("helperButton")); }
    // Goes up by one for each finished action. The callback comes after the card's refresh, so
    // waiting for a count also waits for the labels.
    int changed = 0;
};

// Follows one key from typing through saving to removal, checking the card and the env file after
// each step.
TEST_F(BackendSettingsTest, SavingTypedKeysClearsTheFieldsAndTellsTheOwner) {
    auto manager = makeManager();
    testing::runTask(manager->ensure());
    BackendSettings card(manager, [this] { ++changed; });
    auto* openai = card.findChild<QLineEdit*>(QStringLiteral("openaiField"));
    EXPECT_EQ(openai->echoMode(), QLineEdit::Password);
    EXPECT_EQ(openai->placeholderText(), QStringLiteral("Paste key"));
    EXPECT_EQ(text(card, "openaiNote"), QStringLiteral("Not set. Unlocks smart helpers and web answers."));
    // This is the action's own flag, set by refresh(), so it can be read although the card is not
    // shown.
    EXPECT_FALSE(card.findChild<QAction*>(QStringLiteral("openaiRemove"))->isVisible());

    openai->setText(QStringLiteral("sk-typed"));
    card.findChild<QPushButton*>(QStringLiteral("saveKeys"))->click();
    // perform() disables the field before click() returns, while the end of the action waits for
    // the event loop that waitUntil() runs.
    EXPECT_FALSE(openai->isEnabled());  // busy
    ASSERT_TRUE(testing::waitUntil([&] { return changed == 1; }));
    EXPECT_EQ(text(card, "message"), QStringLiteral("Saved. Zivo’s helper restarted with your keys."));
    EXPECT_TRUE(openai->text().isEmpty());
    EXPECT_TRUE(openai->isEnabled());
    EXPECT_EQ(openai->placeholderText(), QStringLiteral("Saved · paste a new one to replace it"));
    EXPECT_TRUE(text(card, "openaiNote").startsWith(QStringLiteral("Saved. ")));
    // The ElevenLabs field was left blank and adds no line to the file.
    EXPECT_EQ(readFile(locations.envPath), QByteArray("OPENAI_API_KEY=sk-typed\n"));

    card.findChild<QAction*>(QStringLiteral("openaiRemove"))->trigger();
    ASSERT_TRUE(testing::waitUntil([&] { return changed == 2; }));
    EXPECT_EQ(text(card, "message"), QStringLiteral("OpenAI key removed."));
    // Removing the only saved key leaves no content behind, not even an empty entry.
    EXPECT_EQ(readFile(locations.envPath), QByteArray());
}

// Goes from the installed service to the child by uninstalling, then tries to install again with
// an agent that refuses.
TEST_F(BackendSettingsTest, TheHelperButtonFollowsTheMode) {
    auto manager = makeManager();
    testing::runTask(manager->ensure());
    BackendSettings card(manager, [this] { ++changed; });
    ASSERT_EQ(helperButton(card)->text(), QStringLiteral("Uninstall background helper"));
    helperButton(card)->click();
    ASSERT_TRUE(testing::waitUntil([&] { return changed == 1; }));
    EXPECT_EQ(text(card, "message"), QStringLiteral("Background helper removed. Your notes and keys are kept."));
    EXPECT_EQ(manager->currentMode(), BackendMode::child);
    EXPECT_EQ(helperButton(card)->text(), QStringLiteral("Install background helper"));

    // An install that ends in the child is no success.
    agent->bootstrapSucceeds = false;
    helperButton(card)->click();
    ASSERT_TRUE(testing::waitUntil([&] { return changed == 2; }));
    // No exception is needed for this: run() finds a mode other than launchd after the install,
    // and finish() falls back to the general message.
    EXPECT_EQ(text(card, "message"), QStringLiteral("Something went wrong. Try again."));
    // The failed install still leaves a backend running as the child.
    EXPECT_EQ(text(card, "status"), QStringLiteral("Running while Zivo is open · version 1.2.0."));
}

TEST_F(BackendSettingsTest, WithoutAShippedBackendThereIsNoHelperButton) {
    // Without the version file the manager has no bundled version, which is what hides the button.
    QFile::remove(locations.versionFile);
    // A name with an empty quoted value must count as not set, so the card may not call this key
    // saved.
    writeFile(locations.envPath, "OPENAI_API_KEY=\"\"\n");
    auto manager = makeManager();
    testing::runTask(manager->ensure());
    BackendSettings card(manager, {});
    EXPECT_TRUE(helperButton(card)->isHidden());
    EXPECT_EQ(card.findChild<QLineEdit*>(QStringLiteral("openaiField"))->placeholderText(),
              QStringLiteral("Paste key"));
    EXPECT_TRUE(text(card, "openaiNote").startsWith(QStringLiteral("Not set. ")));
}

// Takes a damaged database from the report of the problem to the message after the move.
TEST_F(BackendSettingsTest, AnUnusableDatabaseIsNamedAndCanBeMovedAside) {
    port->runAs(kShipped, 9);
    (*port->running)["data_problem"] = {{"message", "The database /d/zivo.sqlite3 is damaged."},
                                        {"file", "/d/zivo.sqlite3"},
                                        {"cause", "damaged"},
                                        {"can_move_aside", true}};
    // The problem is already in the backend's state when the manager first looks, so the card
    // shows it from its first refresh.
    auto manager = makeManager();
    testing::runTask(manager->ensure());
    BackendSettings card(manager, [this] { ++changed; });
    auto* moveAside = card.findChild<QPushButton*>(QStringLiteral("moveAside"));
    EXPECT_EQ(text(card, "problem"), QStringLiteral("The database /d/zivo.sqlite3 is damaged."));
    EXPECT_FALSE(card.findChild<QLabel*>(QStringLiteral("problem"))->isHidden());
    ASSERT_FALSE(moveAside->isHidden());
    // The cause "damaged" leads to this wording; the next test has "foreign" and gets the other
    // one.
    EXPECT_EQ(moveAside->text(), QStringLiteral("Move it aside and keep what can be read"));

    // The backend's answer says what came across into the fresh file.
    const QString kept = QStringLiteral(
        "Zivo moved the damaged file to /d/zivo.sqlite3.damaged-1 and kept what could still be read: 9,965 notes.");
    port->posts[QStringLiteral("/data/move-aside")] = {200, Json{{"moved_to", "/d/zivo.sqlite3.damaged-1"},
                                                                 {"kept", {{"notes", 9965}}},
                                                                 {"message", json::fromQString(kept)}}};
    // Removed before the click, so that the manager finds a healthy backend when it looks again.
    // Otherwise the problem and the button would stay on the card.
    port->running->erase("data_problem");
    moveAside->click();
    ASSERT_TRUE(testing::waitUntil([&] { return changed == 1; }));
    // The backend's sentence passes through the manager and finish() word for word.
    EXPECT_EQ(text(card, "message"), kept);
    EXPECT_TRUE(moveAside->isHidden());
    EXPECT_TRUE(card.findChild<QLabel*>(QStringLiteral("problem"))->isHidden());
}

TEST_F(BackendSettingsTest, AFileOfAnotherProgramIsMovedAsideForAFreshStart) {
    port->runAs(kShipped, 9);
    (*port->running)["data_problem"] = {{"message", "The file /d/zivo.sqlite3 belongs to another program."},
                                        {"cause", "foreign"},
                                        {"can_move_aside", true}};
    auto manager = makeManager();
    testing::runTask(manager->ensure());
    BackendSettings card(manager, [this] { ++changed; });
    auto* moveAside = card.findChild<QPushButton*>(QStringLiteral("moveAside"));
    EXPECT_EQ(moveAside->text(), QStringLiteral("Move it aside and start fresh"));
    // This answer has no message, so the sentence expected below is put together from the moved_to
    // path.
    port->posts[QStringLiteral("/data/move-aside")] = {200, Json{{"moved_to", "/d/zivo.sqlite3.foreign-1"}}};
    port->running->erase("data_problem");
    moveAside->click();
    ASSERT_TRUE(testing::waitUntil([&] { return changed == 1; }));
    EXPECT_EQ(text(card, "message"),
              QStringLiteral("Moved the old file to /d/zivo.sqlite3.foreign-1. Zivo started fresh."));
}

// The problem is still named, but with can_move_aside false the button stays hidden.
TEST_F(BackendSettingsTest, ADatabaseThatCannotBeMovedOffersNoButton) {
    port->runAs(kShipped, 9);
    (*port->running)["data_problem"] = {{"message", "Zivo can’t write to /d."}, {"can_move_aside", false}};
    auto manager = makeManager();
    testing::runTask(manager->ensure());
    BackendSettings card(manager, {});
    EXPECT_EQ(text(card, "problem"), QStringLiteral("Zivo can’t write to /d."));
    EXPECT_TRUE(card.findChild<QPushButton*>(QStringLiteral("moveAside"))->isHidden());
}

// Destroys the card between the click and the end of the save, then checks that the save went
// through without it.
TEST_F(BackendSettingsTest, ACardClosedDuringAnActionHearsNothingMore) {
    auto manager = makeManager();
    testing::runTask(manager->ensure());
    // Held by pointer so that the test can destroy it in the middle of the action.
    auto card = std::make_unique<BackendSettings>(manager, [this] { ++changed; });
    card->findChild<QLineEdit*>(QStringLiteral("elevenlabsField"))->setText(QStringLiteral("el-1"));
    card->findChild<QPushButton*>(QStringLiteral("saveKeys"))->click();
    // The destructor removes the listener and the QPointer in run() becomes null, while the
    // coroutine goes on with its own share of the manager.
    card.reset();
    ASSERT_TRUE(testing::waitUntil([&] { return manager->statusText().startsWith(QStringLiteral("Running")); }));
    // Gives a late callback time to arrive; a count of zero read at once would prove less.
    testing::pumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(manager->savedKeys().elevenlabs);
}

}  // namespace
}  // namespace zivo::supervision
