/*
 * Runs the workspace model's actions against a scripted backend and fake host channels, then
 * checks the state, the requests sent and the messages shown. A test seeds the home state, scripts
 * the replies an action will need, runs it to its end on the event loop and reads the result.
 * Successful paths stand beside refusals and failures, since what must stay unchanged after a
 * failure matters as much as what a success changes.
 */
#include "app/assistant/testing/home_model_seed.h"
#include "app/home/tests/workspace_fixture.h"

#include "app/host_link/voice_channel_host.h"

#include <gtest/gtest.h>

namespace zivo::home {
namespace {

using namespace std::chrono_literals;
using zivo::testing::ScriptedBackend;
using zivo::testing::ScriptedReply;

// Builds the answer shared by the note routes and the first load. It carries the complete list of
// notes, not just the changed one.
Json notesAnswer(Json notes) {
    return Json{{"ok", true}, {"notes", std::move(notes)}, {"devices", Json::object()}};
}

class WorkspaceModelTest : public ::testing::Test {
protected:
    // Declared before the fixture, whose client needs the backend's base URL, and so destroyed
    // after it.
    ScriptedBackend backend;
    WorkspaceFixture w{QUrl(backend.base())};
};

TEST_F(WorkspaceModelTest, SavingANoteAppliesTheListAndClearsTheEditor) {
    w.online();
    backend.script("/notes/save", ScriptedReply::json(
                                      200, notesAnswer(Json::parse(R"([{"id": 7, "title": "Milk", "body": "oat"}])"))));
    // Typing first makes the editor dirty; otherwise the clean editor at the end would prove
    // nothing.
    w.model->typeNote(QStringLiteral("Milk"), QStringLiteral("oat"));
    EXPECT_TRUE(w.model->state().dirty);
    w.run(w.model->saveNote(QStringLiteral("Milk"), QStringLiteral("oat")));

    ASSERT_EQ(backend.requests().size(), 1u);
    // No note was selected, so the id is null, which is how a new note is sent.
    EXPECT_EQ(backend.requests()[0].json,
              nlohmann::ordered_json::parse(R"({"id": null, "title": "Milk", "body": "oat"})"));
    EXPECT_EQ(w.home->state().notes.size(), 1u);
    EXPECT_FALSE(w.model->state().dirty);
    // The editor does not stay on the saved note, although the answer gave it id 7; it is ready
    // for a new one.
    EXPECT_FALSE(w.model->state().editingNoteId);
    EXPECT_EQ(w.model->state().noteTitle, QString());
    EXPECT_FALSE(w.home->state().busy);
}

TEST_F(WorkspaceModelTest, AFailedSaveKeepsTheEditorAndMarksTheBackendUnreachable) {
    w.online();
    backend.script("/notes/save", ScriptedReply::json(400, {{"error", "Write something first"}}));
    w.model->typeNote(QStringLiteral("Milk"), QString());
    w.run(w.model->saveNote(QStringLiteral("Milk"), QString()));

    // The user sees the backend's own error text with "Exception: " in front.
    EXPECT_EQ(w.messages, std::vector<QString>{QStringLiteral("Exception: Write something first")});
    // A refusal with status 400 also counts as offline, even though the backend did answer.
    EXPECT_FALSE(w.home->state().online);
    // The typed text and the dirty mark survive, so the user can try again without losing
    // anything.
    EXPECT_TRUE(w.model->state().dirty);
    EXPECT_EQ(w.model->state().noteTitle, QStringLiteral("Milk"));
    EXPECT_FALSE(w.home->state().busy);
}

TEST_F(WorkspaceModelTest, AChangeWhileBusyDoesNothing) {
    // Seeds busy without any running work, so the check on the next call is the only thing that
    // can stop the request.
    assistant::HomeModelSeed::seed(*w.home, [](assistant::HomeState& s) { s.busy = true; });
    w.run(w.model->mutate(QStringLiteral("/notes/delete"), Json{{"id", 1}}, true));
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(WorkspaceModelTest, UnsavedTypingAsksBeforeAnotherNoteOpens) {
    assistant::HomeModelSeed::seed(*w.home, [](assistant::HomeState& s) {
        s.notes = Json::parse(R"([{"id": 1, "title": "One", "body": "first"}, {"id": 2, "title": "Two"}])");
    });
    w.model->typeNote(QStringLiteral("draft"), QStringLiteral("text"));

    w.answers = {false};  // "Keep writing"
    // False means that the selection did not happen; the draft must be untouched.
    EXPECT_FALSE(zivo::testing::runTask(w.model->select(1)));
    EXPECT_EQ(w.asked, std::vector<QString>{QStringLiteral("Discard unsaved changes?")});
    EXPECT_EQ(w.model->state().noteTitle, QStringLiteral("draft"));
    EXPECT_TRUE(w.model->state().dirty);

    w.answers = {true};  // "Discard"
    EXPECT_TRUE(zivo::testing::runTask(w.model->select(2)));
    EXPECT_EQ(w.model->state().editingNoteId, 2);
    EXPECT_EQ(w.model->state().noteTitle, QStringLiteral("Two"));
    // Note 2 has no body in the seeded list, so the editor must show an empty one and not the
    // discarded "text".
    EXPECT_EQ(w.model->state().noteBody, QString());
    EXPECT_FALSE(w.model->state().dirty);

    // A clean editor opens without asking.
    EXPECT_TRUE(zivo::testing::runTask(w.model->select(std::nullopt)));
    // Still two questions: the second select left the editor clean, so the third had nothing to
    // ask about.
    EXPECT_EQ(w.asked.size(), 2u);
    EXPECT_FALSE(w.model->state().editingNoteId);
}

TEST_F(WorkspaceModelTest, DeletingAsksFirstAndClearsTheEditor) {
    w.online();
    assistant::HomeModelSeed::seed(
        *w.home, [](assistant::HomeState& s) { s.notes = Json::parse(R"([{"id": 4, "title": "Old"}])"); });
    zivo::testing::runTask(w.model->select(4));
    // A refusal must end the action before anything reaches the backend.
    w.answers = {false};
    w.run(w.model->deleteNote());
    EXPECT_TRUE(backend.requests().empty());

    backend.script("/notes/delete", ScriptedReply::json(200, notesAnswer(Json::array())));
    w.answers = {true};
    w.run(w.model->deleteNote());
    ASSERT_EQ(backend.requests().size(), 1u);
    // deleteNote takes no id; it sends that of the note opened by select(4).
    EXPECT_EQ(backend.requests()[0].json, nlohmann::ordered_json::parse(R"({"id": 4})"));
    EXPECT_EQ(w.asked.back(), QStringLiteral("Delete this note?"));
    EXPECT_FALSE(w.model->state().editingNoteId);
    // The list is taken from the backend's answer, which is empty here.
    EXPECT_TRUE(w.home->state().notes.empty());
}

TEST_F(WorkspaceModelTest, TheCommandFieldKeepsWhatWasTypedDuringTheTurn) {
    w.online();
    ScriptedReply slow = ScriptedReply::lines(
        {Json{{"type", "delta"}, {"text", "Opening"}}, Json{{"type", "result"}, {"reply", "Opening Safari."}}});
    // The pause between the two lines keeps the turn running long enough to type and press Return
    // during it.
    slow.gap = 150ms;
    backend.script("/assist/stream", slow);
    backend.script("/assistant/status", ScriptedReply::json(200, Json::object()));
    w.model->typeCommand(QStringLiteral("open Safari"));
    w.model->runCommand(QStringLiteral("  open Safari "));
    // Checked without running the event loop, so busy must be set before runCommand returns. This
    // is what makes the second call below be dropped.
    ASSERT_TRUE(w.home->state().busy);
    // Typed while the turn runs; Return now drops the request.
    w.model->typeCommand(QStringLiteral("save a note"));
    w.model->runCommand(QStringLiteral("save a note"));
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !w.home->state().busy; }, 10s));
    // The field no longer holds the text of the finished request, so ending the turn must not
    // clear it.
    EXPECT_EQ(w.model->state().commandText, QStringLiteral("save a note"));

    // A turn whose request still stands in the field clears it.
    backend.script("/assist/stream", ScriptedReply::lines({Json{{"type", "result"}, {"reply", "Saved."}}}));
    w.model->runCommand(QStringLiteral("save a note"));
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !w.home->state().busy; }, 10s));
    // The same text stayed in the field from start to end this time, so it is cleared.
    EXPECT_EQ(w.model->state().commandText, QString());
    // Blank text asks nothing.
    const auto asked = backend.requests().size();
    w.model->runCommand(QStringLiteral("   "));
    EXPECT_EQ(backend.requests().size(), asked);
}

TEST_F(WorkspaceModelTest, OpeningARoomLeavesTheAddDeviceSheetExceptForDevices) {
    w.model->addDevice();
    EXPECT_EQ(w.model->state().room, QStringLiteral("devices"));
    EXPECT_TRUE(w.model->state().addingDevice);
    // The devices room is where the sheet belongs, so opening it again must not close the sheet.
    w.model->openRoom(QStringLiteral("devices"));
    EXPECT_TRUE(w.model->state().addingDevice);
    w.model->openRoom(QStringLiteral("attic"));
    // The model stores the id as given, even for a room that does not exist; mapping it to home is
    // left to shownRoom.
    EXPECT_EQ(w.model->state().room, QStringLiteral("attic"));
    EXPECT_FALSE(w.model->state().addingDevice);
}

TEST_F(WorkspaceModelTest, StartAtLoginWithoutTheHostIsNotSupportedAndNotStored) {
    // With no host support the model makes up an answer of its own, with supported set to false
    // and a sentence to show.
    w.native.script(QStringLiteral("setLaunchAtLogin"), {assistant::hostNotImplemented()});
    const Json answer = zivo::testing::runTask(w.model->setLaunchAtLogin(true));
    EXPECT_EQ(answer.value("supported", Json()), Json(false));
    EXPECT_EQ(answer.value("status", Json()), Json("Start at login isn’t available here."));
    // The made-up answer goes to the caller only; storing it would present it as the host's real
    // login item.
    EXPECT_TRUE(w.home->state().loginItem.empty());

    const Json granted = {{"supported", true}, {"enabled", true}, {"status", "On"}};
    w.native.script(QStringLiteral("setLaunchAtLogin"), {assistant::hostValue(granted)});
    EXPECT_EQ(zivo::testing::runTask(w.model->setLaunchAtLogin(true)), granted);
    EXPECT_EQ(w.home->state().loginItem, granted);
    // The extra parentheses keep the macro from splitting the argument at the comma inside the
    // braces.
    EXPECT_EQ(w.native.argumentsOf(QStringLiteral("setLaunchAtLogin")).back(), (Json{{"enabled", true}}));
    // The request belongs on the native channel, so the general host must not have seen any call.
    EXPECT_TRUE(w.host.calls.empty());
}

TEST_F(WorkspaceModelTest, MacPermissionChecksStoreTheAnswerAndSwallowFailures) {
    // The three answers are used in order, one for each check below: a grant, an error and a
    // missing method.
    w.permissions.script(QStringLiteral("controlPermissions"),
                         {assistant::hostValue(Json{{"accessibility", true}}), assistant::hostError("boom"),
                          assistant::hostNotImplemented()});
    EXPECT_EQ(zivo::testing::runTask(w.model->checkMacPermissions(true)), true);
    EXPECT_TRUE(w.model->state().accessibilityGranted);
    // Nullopt means "could not find out", which is different from a definite false.
    EXPECT_EQ(zivo::testing::runTask(w.model->checkMacPermissions()), std::nullopt);
    EXPECT_EQ(zivo::testing::runTask(w.model->checkMacPermissions()), std::nullopt);
    // The earlier grant stays, because a failed check says nothing about the permission itself.
    EXPECT_TRUE(w.model->state().accessibilityGranted);
    // The first check was the one called with true, and that is passed on as the prompt argument.
    EXPECT_EQ(w.permissions.argumentsOf(QStringLiteral("controlPermissions")).front(), Json({{"prompt", true}}));
}

// The host's changes of the Bluetooth link reach the devices room; the
// disconnect button's failures say nothing.
TEST_F(WorkspaceModelTest, TheBluetoothLinksChangesAreHeardAndItsDisconnectIsSent) {
    // The handler must have been set while the fixture was built; the test stops here if not, as
    // the next step calls it.
    ASSERT_TRUE(w.bluetoothHost.events);
    const Json linked = {{"status", "Connected to Ring."}, {"device", {{"id", "A1"}, {"name", "Ring"}}}};
    zivo::testing::runTask(w.bluetoothHost.events(QStringLiteral("bluetoothChanged"), assistant::encodableOf(linked)));
    EXPECT_EQ(w.model->state().bluetooth, linked);

    w.bluetoothHost.script(QStringLiteral("disconnectBluetooth"), {assistant::hostError("gone")});
    w.run(w.model->disconnectBluetooth());
    // The failure is swallowed, so the recorded call is the only proof that the request went out.
    EXPECT_EQ(w.bluetoothHost.methods(), std::vector<QString>{QStringLiteral("disconnectBluetooth")});
    EXPECT_TRUE(w.messages.empty());
}

TEST_F(WorkspaceModelTest, SettingsAreSavedAndFailuresSaySo) {
    w.model->setAlwaysOnTop(true);
    w.model->setSpeakReplies(false);
    // Nothing is awaited here: the in-memory store has written the value by the time the setter
    // returns.
    EXPECT_EQ(w.preferences.values[QStringLiteral("always_on_top")], true);
    EXPECT_EQ(w.preferences.values[QStringLiteral("speak_replies")], false);
    EXPECT_FALSE(w.home->state().speakReplies);

    // The backend's error text is "no", but the expected messages are fixed sentences, one for
    // each setting.
    backend.script("/assistant/settings", ScriptedReply::json(500, {{"error", "no"}}));
    w.run(w.model->changeAI(true));
    backend.script("/speech/settings", ScriptedReply::json(500, {{"error", "no"}}));
    w.run(w.model->changePrivateSpeech(true));
    EXPECT_EQ(w.messages, (std::vector<QString>{QStringLiteral("Could not change AI helpers."),
                                                QStringLiteral("Could not save speech preferences.")}));
    // The setting must not be shown as on when saving it failed.
    EXPECT_FALSE(w.home->state().allowPrivateSpeech);

    // Mute flips whatever the switch reports.
    w.model->toggleMute();
    // Two flips have to end where they began, at not muted.
    w.model->toggleMute();
    EXPECT_FALSE(w.home->state().muted);
}

TEST_F(WorkspaceModelTest, AMacStatusCheckWithoutMacControlsShowsTheHostsSentence) {
    w.host.script(QStringLiteral("performMacAction"), {assistant::hostNotImplemented()});
    w.run(w.model->checkMacStatus());
    // The host has no such action, so a sentence takes the place of a status; the wording expected
    // here is the one for Linux.
    EXPECT_EQ(w.model->state().macStatus, QStringLiteral("Computer controls aren’t available on Linux yet."));
    // The mark for a running check must be cleared on this path too, or the room would seem to be
    // checking forever.
    EXPECT_FALSE(w.model->state().checkingMac);
}

TEST_F(WorkspaceModelTest, LoadingMarksTheBackendOnlineOrNot) {
    backend.script("/bootstrap", ScriptedReply::json(200, notesAnswer(Json::parse(R"([{"id": 1, "title": "A"}])"))));
    w.run(w.model->load());
    EXPECT_TRUE(w.home->state().online);
    EXPECT_EQ(w.home->state().notes.size(), 1u);
    // Loading sends a list of notes along with the request; with none stored, it is empty.
    EXPECT_EQ(backend.requests()[0].json, nlohmann::ordered_json::parse(R"({"notes": []})"));

    // A second fixture, pointed at a local port where the scripted backend does not listen, makes
    // the connection itself fail.
    WorkspaceFixture unreachable{QUrl(QStringLiteral("http://127.0.0.1:9"))};
    // Set online first, so that the false below must come from the failed load and not from the
    // initial state.
    unreachable.online();
    unreachable.run(unreachable.model->load());
    EXPECT_FALSE(unreachable.home->state().online);
    EXPECT_FALSE(unreachable.home->state().busy);
}

}  // namespace
}  // namespace zivo::home
