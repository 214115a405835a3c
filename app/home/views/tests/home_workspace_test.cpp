/*
 * Drives the workspace widget tree through typed text, key events and clicks, then checks the
 * widgets, the model state and what a separately started backend has stored. The fixture starts
 * the backend, builds the model on its address, shows the view off screen and loads the data
 * before a test body begins. Tests reach widgets by object name, and put the model into states
 * that are hard to cause by seeding its state directly. Real work is awaited by pumping the event
 * loop, while the follow-up window is closed by advancing the fixture's own timers. Some tests
 * build a window frame or a pill bar beside the view and bind or size it themselves.
 */
#include "app/home/views/home_workspace.h"
#include "app/assistant/testing/home_model_seed.h"
#include "app/home/note_list_rules.h"
#include "app/home/rooms.h"
#include "app/home/testing/workspace_model_seed.h"
#include "app/home/tests/workspace_fixture.h"
#include "app/home/views/command_panel.h"
#include "app/home/views/live_transcript.h"
#include "app/home/views/organic_binding.h"
#include "app/home/views/room_pill_bar.h"
#include "app/home/views/workspace_widgets.h"
#include "app/permissions/permission_gate.h"
#include "app/ui/zivo_theme.h"
#include "app/window/organic_window_state.h"
#include "app/window/organic_window_view.h"
#include "app/window/outline/workspace_lobes.h"
#include "app/window/window_bridge.h"
#include "channels/voice_payloads.h"
#include "engine/binary_messenger.h"
#include "testing/backend/backend_process.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zivo::home {
namespace {

using namespace std::chrono_literals;

// The port is read from the running process, so the backend has to exist before this is called;
// see the member order in the fixture.
QString baseOf(const zivo::testing::BackendProcess& backend) {
    return QStringLiteral("http://127.0.0.1:%1").arg(backend.port());
}

// The workspace on its own, shown offscreen at a size, over the real backend.
class HomeWorkspaceTest : public ::testing::Test {
protected:
    // The view is shown before the load, so the loaded data reaches widgets that already exist.
    // The attribute that keeps the window off the screen has to be set before show() to have its
    // effect.
    HomeWorkspaceTest() {
        view = std::make_unique<HomeWorkspace>(*w.model);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        // Palette and style sheet come from the same light theme, so what the tests see does not
        // follow the dark mode of the computer they run on.
        view->setPalette(ui::ZivoTheme::forDark(false).glassPalette());
        view->setStyleSheet(ui::ZivoTheme::forDark(false).glassStyleSheet());
        view->resize(900, 620);
        view->show();
        w.run(w.model->load());
        // The load asks for the AI status in the background: its answer must
        // not land over a status a test sets.
        zivo::testing::waitUntil([this] { return w.home->state().aiStatus.contains("usage"); });
        settle();
    }
    // The view is built on the model inside `w`, so it has to go before `w` does. Reverse member
    // order would give the same result; the reset says it openly.
    ~HomeWorkspaceTest() override { view.reset(); }

    // Lets queued signals, deferred deletions and layouts run for 30 ms of real time. It does not
    // move `w.timers`; a test advances those itself.
    static void settle() { zivo::testing::pumpFor(30ms); }

    // Finds the first child of that name even when it is hidden. Use it to prove that a widget
    // does not exist at all; for one the user can see, use shown().
    template <class T = QWidget>
    T* find(const QString& name) const {
        return view->findChild<T*>(name);
    }
    // Several widgets can carry the same name, so hidden ones are passed over. isVisibleTo() asks
    // whether the widget would show if the view did, which leaves the state of the view's own
    // window out of the answer. Null means that no such widget is in sight.
    template <class T = QWidget>
    T* shown(const QString& name) const {
        for (T* widget : view->findChildren<T*>(name)) {
            if (widget->isVisibleTo(view.get())) return widget;
        }
        return nullptr;
    }

    // Replaces the whole text instead of adding to it, and raises the change signals but not
    // QLineEdit's textEdited. A field of another class only gets the focus. The field must not be
    // null.
    void type(QWidget* field, const QString& text) {
        field->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(field)) {
            line->setText(text);
        } else if (auto* edit = qobject_cast<QPlainTextEdit*>(field)) {
            edit->setPlainText(text);
        }
    }
    // Sent straight to the field and handled before sendEvent returns, so it works without an
    // active window. No key release follows.
    void pressReturn(QWidget* field) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(field, &press);
    }
    // Sends one request and returns after its turn. The wait can only tell the end of the turn if
    // the model is already busy when pressReturn() returns. A failed ASSERT leaves this helper but
    // not the test that called it, so the checks after it still run.
    void ask(const QString& text) {
        auto* field = shown<QLineEdit>(QStringLiteral("command-field"));
        ASSERT_NE(field, nullptr);
        type(field, text);
        pressReturn(field);
        ASSERT_TRUE(zivo::testing::waitUntil([&] { return !w.home->state().busy; }, 20s));
        settle();
    }
    // click() on a disabled button does nothing and reports nothing, so the enabled check is what
    // turns a dead button into a failure here and not in some later line.
    void click(const QString& name) {
        auto* button = shown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
        settle();
    }
    // Built from the model's messages, not from the labels, as "who: text" in the order of the
    // turns.
    QStringList conversation() const {
        QStringList lines;
        for (const auto& entry : w.home->state().messages) lines << entry.who + QStringLiteral(": ") + entry.text;
        return lines;
    }
    // Asks the backend itself, so it shows what was really stored and not the model's copy. A note
    // without a title counts as an empty string, which keeps the number of entries right.
    std::vector<std::string> backendNoteTitles() const {
        std::vector<std::string> titles;
        const auto answer = backend.get("/state");
        for (const auto& note : answer.json["notes"]) titles.push_back(note.value("title", ""));
        return titles;
    }

    // The order matters: `w` takes its address from the port of `backend`, and `view` is built on
    // the model of `w`. Members are made from top to bottom and destroyed from bottom to top.
    zivo::testing::BackendProcess backend;
    WorkspaceFixture w{QUrl(baseOf(backend))};
    std::unique_ptr<HomeWorkspace> view;
};

// Motion is switched off and on through a manual appearance, so the desktop's own setting plays no
// part.
TEST_F(HomeWorkspaceTest, TheHeardDotsPulseOnlyWhileTheDesktopAllowsMotion) {
    platform::ManualAppearance appearance;
    view->followAppearance(appearance);
    assistant::HomeModelSeed::seed(*w.home,
                                   [](assistant::HomeState& s) { s.transcript = QStringLiteral("what time is it"); });
    settle();
    const auto dots = view->findChildren<LiveTranscript*>();
    ASSERT_FALSE(dots.isEmpty());
    // Looks the widgets up anew at each call, because opening a room can add more of them. Each
    // pulsing one adds 1.
    const auto pulsing = [&] {
        int count = 0;
        for (const LiveTranscript* dot : view->findChildren<LiveTranscript*>()) count += dot->pulsing();
        return count;
    };
    EXPECT_GT(pulsing(), 0);
    // There is no settle() before the next check, so the change has to reach the existing dots
    // within this call.
    appearance.set({.reducedMotion = true});
    EXPECT_EQ(pulsing(), 0);
    // A room made while motion is off starts still too.
    w.model->openRoom(room::kVoice);
    settle();
    EXPECT_EQ(pulsing(), 0);
    // A default appearance has no reduced motion, so the dots must start again, also with no time
    // to settle.
    appearance.set({});
    EXPECT_GT(pulsing(), 0);
}

// Follows two typed requests to their ends: one becomes an action of the host, the other a note in
// the backend and a tile in the notes room.
TEST_F(HomeWorkspaceTest, TypedRequestsReachTheHostAndTheNotes) {
    ASSERT_TRUE(w.home->state().online);
    // The host's answer is prepared before the request is typed, because ask() comes back only
    // once the turn is over.
    w.host.script(QStringLiteral("performMacAction"),
                  {assistant::hostValue(Json{{"success", true}, {"message", "Opened Safari."}})});
    ask(QStringLiteral("open Safari"));
    const auto actions = w.host.argumentsOf(QStringLiteral("performMacAction"));
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].value("kind", Json()), Json("open_app"));
    ASSERT_EQ(conversation().size(), 2);
    EXPECT_EQ(conversation()[0], QStringLiteral("You: open Safari"));
    // Only the speaker is checked, which leaves the wording of the answer free to change.
    EXPECT_TRUE(conversation()[1].startsWith(QStringLiteral("Zivo: "))) << conversation()[1].toStdString();
    // The field is cleared once the turn that sent it ends.
    EXPECT_EQ(shown<QLineEdit>(QStringLiteral("command-field"))->text(), QString());

    ask(QStringLiteral("save a note buy oat milk"));
    EXPECT_TRUE(conversation().last().startsWith(QStringLiteral("Zivo: "))) << conversation().last().toStdString();
    ASSERT_EQ(backendNoteTitles().size(), 1u);
    click(QStringLiteral("room-notes"));
    EXPECT_NE(shown(QStringLiteral("note-list")), nullptr);
    // Tiles are named by note id, such as "note-7". The pattern wants digits up to the end, so
    // "note-title", "note-list" and the like are not counted.
    const auto tiles = view->findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^note-\\d+$")));
    int visible = 0;
    for (auto* tile : tiles) visible += tile->isVisibleTo(view.get()) ? 1 : 0;
    EXPECT_EQ(visible, 1);
}

// One long story whose steps build on each other: after two saves the backend holds Groceries and
// Ideas, and the search, the dialog and the deletion below rely on exactly these two.
TEST_F(HomeWorkspaceTest, NotesAreSavedSearchedGuardedAndDeleted) {
    click(QStringLiteral("room-notes"));
    auto* save = shown<QAbstractButton>(QStringLiteral("save-note"));
    ASSERT_NE(save, nullptr);
    type(shown(QStringLiteral("note-title")), QStringLiteral("   "));
    type(shown(QStringLiteral("note-body")), QStringLiteral(" \n "));
    settle();
    EXPECT_FALSE(save->isEnabled());  // white space only

    type(shown(QStringLiteral("note-title")), QStringLiteral("Groceries"));
    type(shown(QStringLiteral("note-body")), QStringLiteral("oat milk"));
    settle();
    // The mark for unsaved text shows once there is something to lose. After the save the title
    // field is empty again, ready for a new note.
    EXPECT_NE(shown(QStringLiteral("note-unsaved")), nullptr);
    click(QStringLiteral("save-note"));
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !w.home->state().busy; }, 10s));
    settle();
    EXPECT_EQ(backendNoteTitles(), std::vector<std::string>{"Groceries"});
    EXPECT_EQ(shown<QLineEdit>(QStringLiteral("note-title"))->text(), QString());

    // A title alone is enough to save: the body is empty here, and click() fails if the button is
    // disabled.
    type(shown(QStringLiteral("note-title")), QStringLiteral("Ideas"));
    click(QStringLiteral("save-note"));
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !w.home->state().busy; }, 10s));
    settle();

    // Search ignores case; nothing found shows the empty line.
    type(shown(QStringLiteral("note-search")), QStringLiteral("OAT"));
    settle();
    // The model still holds both notes, so the search narrows what is shown and not the data.
    // "OAT" matches "oat milk" in the body of Groceries; Ideas has no body, which leaves one
    // visible tile.
    EXPECT_EQ(noteItems(w.home->state().notes).size(), 2u);
    int visible = 0;
    for (auto* tile : view->findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^note-\\d+$"))))
        visible += tile->isVisibleTo(view.get()) ? 1 : 0;
    EXPECT_EQ(visible, 1);
    type(shown(QStringLiteral("note-search")), QStringLiteral("zebra"));
    settle();
    EXPECT_NE(shown(QStringLiteral("notes-empty")), nullptr);
    type(shown(QStringLiteral("note-search")), QString());
    settle();

    // Unsaved typing, then another note: the dialog, "Keep writing" keeps it.
    const auto notes = noteItems(w.home->state().notes);
    // Groceries was saved first, yet it is expected at index 1, so the list must put the later
    // note in front. The id is optional and is read without a check, which holds for notes the
    // backend has stored.
    const QString groceries = QStringLiteral("note-%1").arg(*notes[1].id);
    type(shown(QStringLiteral("note-title")), QStringLiteral("half a thought"));
    settle();
    click(groceries);
    ASSERT_NE(shown(QStringLiteral("confirm")), nullptr);
    click(QStringLiteral("confirm-cancel"));
    EXPECT_EQ(shown<QLineEdit>(QStringLiteral("note-title"))->text(), QStringLiteral("half a thought"));
    // The same click again, now confirmed: the typed title is dropped, the saved note fills the
    // editor, and nothing counts as unsaved.
    click(groceries);
    click(QStringLiteral("confirm-ok"));
    EXPECT_EQ(shown<QLineEdit>(QStringLiteral("note-title"))->text(), QStringLiteral("Groceries"));
    EXPECT_EQ(shown(QStringLiteral("note-unsaved")), nullptr);

    // Groceries is the open note, so it is the one that goes. With no saved note open afterwards,
    // the delete button has to be out of sight.
    click(QStringLiteral("delete-note"));
    click(QStringLiteral("confirm-ok"));
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !w.home->state().busy; }, 10s));
    settle();
    EXPECT_EQ(backendNoteTitles(), std::vector<std::string>{"Ideas"});
    EXPECT_EQ(shown(QStringLiteral("delete-note")), nullptr);
}

// The layout changes between 519 and 520: the notes column is 150 wide at 519 and 210 at 520. Both
// sides are tested, so moving the limit by a single point fails here.
TEST_F(HomeWorkspaceTest, LayoutFollowsTheWidthAndTheGate) {
    view->resize(519, 600);
    settle();
    click(QStringLiteral("room-notes"));
    EXPECT_EQ(shown(QStringLiteral("note-list"))->parentWidget()->width(), 150);
    view->resize(520, 600);
    settle();
    EXPECT_EQ(shown(QStringLiteral("note-list"))->parentWidget()->width(), 210);

    // Home: one column below 520 (devices above the conversation), two at 520.
    w.model->openRoom(QStringLiteral("attic"));  // an unknown room shows home
    settle();
    auto* command = shown(QStringLiteral("command-panel"));
    auto* devices = shown(QStringLiteral("compact-devices"));
    ASSERT_NE(command, nullptr);
    EXPECT_NE(shown(QStringLiteral("now-panel")), nullptr);
    // Whole numbers make "less than y + 1" mean "not lower than": with both tops at 40, 40 < 41
    // holds. Together with the next check this puts the devices to the right of the conversation
    // and no further down.
    EXPECT_LT(devices->mapTo(view.get(), QPoint()).y(), command->mapTo(view.get(), QPoint()).y() + 1);
    EXPECT_GT(devices->mapTo(view.get(), QPoint()).x(), command->mapTo(view.get(), QPoint()).x());
    view->resize(519, 600);
    settle();
    // Looked up again after the resize, because the widgets that show in one column need not be
    // those that showed in two.
    command = shown(QStringLiteral("command-panel"));
    devices = shown(QStringLiteral("compact-devices"));
    EXPECT_EQ(shown(QStringLiteral("now-panel")), nullptr);
    EXPECT_GT(command->mapTo(view.get(), QPoint()).y(), devices->mapTo(view.get(), QPoint()).y());

    // The checklist takes the room's place and the bar's while the gate holds.
    engine::BinaryMessenger messenger;
    permissions::PermissionGate gate(messenger.appEnd(), w.timers);
    int closes = 0;
    // The callback only counts and does not lift the gate, so the checklist stays in place for
    // both buttons. The gate opens later, when the state is seeded.
    view->setPermissionChecklist(gate, [&] { ++closes; });
    WorkspaceModelSeed::seed(*w.model, [](WorkspaceState& s) { s.gated = true; });
    settle();
    EXPECT_EQ(view->roomBar(), nullptr);
    EXPECT_EQ(shown(QStringLiteral("command-panel")), nullptr);
    ASSERT_NE(shown(QStringLiteral("permissions-panel")), nullptr);
    for (const QString& button : {QStringLiteral("Back"), QStringLiteral("Done")}) {
        for (auto* control : shown(QStringLiteral("permissions-panel"))->findChildren<QAbstractButton*>()) {
            if (control->text() == button) control->click();
        }
    }
    // Back and Done have each called the callback once.
    EXPECT_EQ(closes, 2);
    WorkspaceModelSeed::seed(*w.model, [](WorkspaceState& s) { s.gated = false; });
    settle();
    ASSERT_NE(view->roomBar(), nullptr);
    EXPECT_NE(shown(QStringLiteral("command-panel")), nullptr);
}

// Optional parts of the header and the bar must stay away when the data gives them nothing valid
// to say.
TEST_F(HomeWorkspaceTest, BadgesAndTheUsageChipShowOnlyWhatHolds) {
    EXPECT_NE(shown(QStringLiteral("room-notes-count")), nullptr);  // "0", muted
    // find() and not shown(): these badges must not exist, not even hidden.
    EXPECT_EQ(find(QStringLiteral("room-mail-count")), nullptr);
    EXPECT_EQ(find(QStringLiteral("room-memory-count")), nullptr);

    // Each text parses as JSON but has a wrong shape: a list where an object belongs, a string in
    // place of the day's figures, and null. None may bring up the chip or break the view.
    for (const char* bad : {R"({"usage": []})", R"({"usage": {"today": "x"}})", R"({"usage": null})"}) {
        assistant::HomeModelSeed::seed(*w.home, [&](assistant::HomeState& s) { s.aiStatus = Json::parse(bad); });
        settle();
        EXPECT_EQ(shown(QStringLiteral("ai-usage")), nullptr) << bad;
    }
    assistant::HomeModelSeed::seed(*w.home, [](assistant::HomeState& s) {
        s.aiStatus = Json::parse(R"({"usage": {"today": {"cost": 0.02, "requests": 3}}, "model": "m"})");
    });
    settle();
    ASSERT_NE(shown(QStringLiteral("ai-usage")), nullptr);
    // A cost of 0.02 and 3 requests become "$0.02" and "3 AI requests". The extra "model" entry
    // does not disturb the result.
    EXPECT_EQ(shown(QStringLiteral("ai-usage"))->accessibleName(), QStringLiteral("Today $0.02 · 3 AI requests"));
}

TEST_F(HomeWorkspaceTest, TheHeaderCloudSaysADataProblemInsteadOfOfferingToReconnect) {
    const auto tip = [this] { return shown(QStringLiteral("connection"))->toolTip(); };
    EXPECT_EQ(tip(), QStringLiteral("Connected · tap to refresh"));
    assistant::HomeModelSeed::seed(*w.home, [](assistant::HomeState& s) { s.online = false; });
    settle();
    EXPECT_EQ(tip(), QStringLiteral("Not connected · tap to reconnect"));
    // `online` is still false from the seed before, so this also shows that a data problem takes
    // precedence over being offline.
    assistant::HomeModelSeed::seed(
        *w.home, [](assistant::HomeState& s) { s.dataProblem = QStringLiteral("Data file damaged"); });
    settle();
    EXPECT_EQ(tip(), QStringLiteral("Data file damaged · see “API keys & background helper”"));
}

// The header's switch is named for what it does and shows the host's state;
// a computer without a microphone is said beside that, nowhere as its name.
TEST_F(HomeWorkspaceTest, TheHandsFreeSwitchSaysWhatItDoesWithOrWithoutAMicrophone) {
    view->resize(1000, 620);
    for (const bool missing : {false, true}) {
        WorkspaceModelSeed::seed(*w.model, [missing](WorkspaceState& s) { s.microphoneMissing = missing; });
        assistant::HomeModelSeed::seed(*w.home, [](assistant::HomeState& s) {
            s.voiceOn = true;
            s.mode = QStringLiteral("wake");
        });
        settle();
        auto* handsFree = shown<QAbstractButton>(QStringLiteral("hands-free"));
        ASSERT_NE(handsFree, nullptr);
        EXPECT_EQ(handsFree->accessibleName(), QStringLiteral("Hands-free"));
        EXPECT_TRUE(handsFree->isChecked());
        EXPECT_TRUE(handsFree->toolTip().startsWith(QStringLiteral("Hands-free: say “Hi Zivo” any time")));
        // The description read by assistive tools must carry the same words as the tool tip,
        // including the note on a missing microphone.
        EXPECT_EQ(handsFree->accessibleDescription(), handsFree->toolTip());
        EXPECT_EQ(handsFree->toolTip().contains(QStringLiteral("No microphone was found")), missing);
        for (const QLabel* label : find(QStringLiteral("workspace-header"))->findChildren<QLabel*>())
            EXPECT_FALSE(label->text().startsWith(QStringLiteral("No microphone"))) << missing;
    }
    // The mode is still "wake" from the loop, so it is `voiceOn` alone that unchecks the switch.
    assistant::HomeModelSeed::seed(*w.home, [](assistant::HomeState& s) { s.voiceOn = false; });
    settle();
    EXPECT_FALSE(shown<QAbstractButton>(QStringLiteral("hands-free"))->isChecked());
}

// Checks both promises of the keys card factory: the card exists just while its section is open,
// and its callback brings fresh data.
TEST_F(HomeWorkspaceTest, TheKeysCardLivesWhileItsSectionIsOpenAndItsChangesReloadTheStatus) {
    int made = 0;
    // Becomes null by itself when the card is deleted, which is how the test sees that closing the
    // section destroys the card and does not merely hide it.
    QPointer<QPushButton> card;
    view->setKeysCard([&](std::function<void()> onChanged) -> QWidget* {
        ++made;
        card = new QPushButton(QStringLiteral("Save keys"));
        card->setObjectName(QStringLiteral("stand-in-card"));
        QObject::connect(card, &QPushButton::clicked, [onChanged] { onChanged(); });
        return card;
    });
    w.model->openRoom(room::kVoice);
    settle();
    auto* section = shown<Collapsible>(QStringLiteral("keys-section"));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(made, 0);
    section->setOpen(true);
    settle();
    ASSERT_NE(shown(QStringLiteral("stand-in-card")), nullptr);
    section->setOpen(false);
    settle();
    EXPECT_TRUE(card.isNull());
    section->setOpen(true);
    settle();
    ASSERT_FALSE(card.isNull());
    // Two openings have made two cards, so the first was not kept for reuse.
    EXPECT_EQ(made, 2);

    // Offline: the data is loaded again, then the AI status is asked for again.
    assistant::HomeModelSeed::seed(*w.home, [](assistant::HomeState& s) {
        s.online = false;
        s.aiStatus = Json{{"status", "stale"}};
    });
    // The seeded status has no "usage" entry, so its return proves a new answer from the backend.
    // `online` turning true proves that the data was loaded too.
    card->click();
    ASSERT_TRUE(zivo::testing::waitUntil(
        [&] { return w.home->state().online && w.home->state().aiStatus.contains("usage"); }, 10s));
    // Online: only the AI status.
    assistant::HomeModelSeed::seed(*w.home, [](assistant::HomeState& s) { s.aiStatus = Json{{"status", "stale"}}; });
    card->click();
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return w.home->state().aiStatus.contains("usage"); }, 10s));
}

TEST_F(HomeWorkspaceTest, RightNowShowsMemoryAndTheFollowUpWindow) {
    // Colours are 0xAARRGGBB, opaque in both rows that have one. The table covers memory off, on,
    // and enabled but not capturing, which reads as paused.
    struct Case {
        const char* name;
        bool enabled, capturing;
        std::optional<QRgb> dot;  // none: no row
        QString text;
    };
    const Case cases[] = {
        {"off", false, false, std::nullopt, {}},
        {"on", true, true, 0xFFF2994A, QStringLiteral("Memory on")},
        {"paused", true, false, 0xFF7F849B, QStringLiteral("Memory paused")},
    };
    for (const Case& c : cases) {
        w.memory.isEnabled = c.enabled;
        w.memory.isCapturing = c.capturing;
        // The two flags are set directly on the memory object, so the model has to be told to read
        // them again.
        w.model->memoryChanged();
        settle();
        QWidget* row = shown(QStringLiteral("memory-now"));
        ASSERT_EQ(row != nullptr, c.dot.has_value()) << c.name;
        EXPECT_EQ(w.model->state().memoryCapturing, c.capturing) << c.name;
        if (!row) continue;
        EXPECT_NE(row->findChild<QLabel*>(), nullptr);
        EXPECT_EQ(row->findChild<QLabel*>()->text(), c.text) << c.name;
        QWidget* dot = row->findChild<QWidget*>(QStringLiteral("memory-now-dot"));
        // The centre pixel is compared because the rounded edge of a dot is blended with what lies
        // behind it.
        const QImage painted = dot->grab().toImage();
        EXPECT_EQ(painted.pixelColor(painted.width() / 2, painted.height() / 2).rgba(), *c.dot) << c.name;
    }

    // An answer spoken to its end opens the follow-up window; it closes 8 s later.
    EXPECT_EQ(shown(QStringLiteral("follow-up-cue")), nullptr);
    // Live conversation is turned on before the speech events. The follow-up window then opens on
    // the change from speaking to not speaking; the two statuses differ in nothing else.
    w.run(w.home->voice().setLiveConversation(true));
    const auto status = [](bool speaking) {
        return engine::EncodableValue(channels::voice::Status{QStringLiteral("Speaking"), true, speaking}.toMap());
    };
    w.run(w.home->voice().voiceEvent(QStringLiteral("status"), status(true)));
    w.run(w.home->voice().voiceEvent(QStringLiteral("status"), status(false)));
    settle();
    auto* cue = shown<QLabel>(QStringLiteral("follow-up-cue"));
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(cue->text(), QStringLiteral("Still listening · no need to say “Hi Zivo”"));
    // Nine seconds on the fixture's timers pass the 8 second limit without a real wait.
    w.timers.advance(std::chrono::seconds(9));
    settle();
    EXPECT_EQ(shown(QStringLiteral("follow-up-cue")), nullptr);
}

TEST_F(HomeWorkspaceTest, TheOrbShowsItsRecordingDotWhileMemoryCaptures) {
    engine::BinaryMessenger messenger;
    window::WindowBridge bridge(messenger.appEnd(), w.timers);
    window::OrganicWindowView frame(bridge, new QWidget);
    bindOrganicWindow(frame, *w.model);
    // The orb is found by the start of its accessible name, since the rest changes with its state.
    // A null string means that no orb was found, which fails the comparison.
    const auto orbName = [&frame]() -> QString {
        for (const QWidget* child : frame.findChildren<QWidget*>()) {
            if (child->accessibleName().startsWith(QStringLiteral("Zivo voice orb"))) return child->accessibleName();
        }
        return {};
    };
    // The last row repeats the first, so the recording mark must also come back after it has gone.
    // Enabled without capturing gives no mark.
    for (const auto& [enabled, capturing, name] : {std::tuple{true, true, "Zivo voice orb, idle, Memory on"},
                                                   {true, false, "Zivo voice orb, idle"},
                                                   {false, false, "Zivo voice orb, idle"},
                                                   {true, true, "Zivo voice orb, idle, Memory on"}}) {
        w.memory.isEnabled = enabled;
        w.memory.isCapturing = capturing;
        w.model->memoryChanged();
        // Checked right after memoryChanged(), so the binding has to update the frame within that
        // call.
        EXPECT_EQ(orbName(), QString::fromUtf8(name)) << enabled << capturing;
    }
    // Disposed while the frame and the messenger still exist; at the end of the test the frame is
    // destroyed first, then the bridge, then the messenger.
    bridge.dispose();
}

// Hands-free waiting for the wake phrase is most of a day: the frame must
// stand still then, whatever the room's noise, and follow the voice once a
// request is being heard.
TEST_F(HomeWorkspaceTest, TheFrameStandsStillWhileHandsFreeWaitsAndFollowsTheLevelOtherwise) {
    engine::BinaryMessenger messenger;
    window::WindowBridge bridge(messenger.appEnd(), w.timers);
    window::OrganicWindowView frame(bridge, new QWidget);
    bindOrganicWindow(frame, *w.model);
    // Reports a loudness the way the voice host does, as an event, so the value takes the full
    // path through the voice model and the binding to the frame.
    const auto level = [&](double value) {
        w.run(w.home->voice().voiceEvent(QStringLiteral("inputLevel"), engine::EncodableValue(value)));
    };
    w.run(w.home->voice().voiceEvent(
        QStringLiteral("status"),
        engine::EncodableValue(
            channels::voice::Status{QStringLiteral("Listening for Hi Zivo…"), true, false}.toMap())));
    level(0.7);
    EXPECT_EQ(frame.state().voice().state, window::ZivoVoiceState::listening);
    EXPECT_TRUE(frame.state().voice().wakeStandby);
    // The level was 0.7, yet the frame gets 0: in standby the loudness is held back, even though
    // the voice state is already listening.
    EXPECT_EQ(frame.state().voice().micLevel, 0.0);

    assistant::HomeModelSeed::seed(*w.home, [](assistant::HomeState& s) { s.mode = QStringLiteral("talk"); });
    // The same level is sent again after the mode change. Now it passes unchanged, so the mode
    // makes the difference and not the value.
    level(0.7);
    EXPECT_FALSE(frame.state().voice().wakeStandby);
    EXPECT_EQ(frame.state().voice().micLevel, 0.7);
    bridge.dispose();
}

// Uses a bar of its own, as wide as the test needs. At 1000 the pills fit with labels; at 200 not
// even the icons fit, so the bar scrolls.
TEST_F(HomeWorkspaceTest, ABarTooNarrowForIconsScrollsAndRevealsTheSelectedPill) {
    RoomPillBar bar([](const QString&) {});
    bar.setAttribute(Qt::WA_DontShowOnScreen);
    bar.setPills(roomPills(RoomBadges{}), QStringLiteral("voice"));
    bar.resize(1000, 28);
    bar.show();
    settle();
    EXPECT_EQ(bar.mode(), RoomPillMode::iconsAndLabels);
    bar.resize(200, 28);
    zivo::testing::pumpFor(400ms);  // after the frame, 200 ms of scrolling
    EXPECT_EQ(bar.mode(), RoomPillMode::scroll);
    auto* voice = bar.findChild<QWidget*>(QStringLiteral("room-voice"));
    ASSERT_NE(voice, nullptr);
    const QRect shownAt(voice->mapTo(&bar, QPoint()), voice->size());
    // Mapped to the bar, a pill that has scrolled away lies outside the bar's rectangle. The
    // selected pill must be at least partly in view, while the home pill must be at least partly
    // out, which shows that the bar really moved.
    EXPECT_TRUE(bar.rect().intersects(shownAt));
    auto* home = bar.findChild<QWidget*>(QStringLiteral("room-home"));
    EXPECT_FALSE(bar.rect().contains(QRect(home->mapTo(&bar, QPoint()), home->size())));
}

TEST_F(HomeWorkspaceTest, NotesOfOddShapesNeverBreakTheRoom) {
    const QString longText(5000, u'x');
    // The list mixes empty texts, texts of 5000 characters, an entry that is no object and one
    // whose id is null. Opening the room has to cope with them together.
    assistant::HomeModelSeed::seed(*w.home, [&](assistant::HomeState& s) {
        s.notes =
            Json::array({Json{{"id", 1}, {"title", ""}, {"body", ""}},
                         Json{{"id", 2}, {"title", json::fromQString(longText)}, {"body", json::fromQString(longText)}},
                         Json("text"), Json{{"id", nullptr}}});
    });
    click(QStringLiteral("room-notes"));
    EXPECT_NE(shown(QStringLiteral("note-list")), nullptr);
    // The view is 900 wide, so the column has its full 210. The long title must not push it wider.
    EXPECT_LE(shown(QStringLiteral("note-list"))->parentWidget()->width(), 210);
}

}  // namespace
}  // namespace zivo::home

namespace zivo::home {
namespace {

// The room hosts are tested through what their sheets do: a skill run from its sheet ends up as a
// typed request, and the device sheet follows the Bluetooth state.
TEST_F(HomeWorkspaceTest, TheSkillsAndAddDeviceRoomsHostTheirSheets) {
    // Saved in the backend before the room opens, so the sheet finds the skill when it loads.
    backend.post("/skills/save", nlohmann::json{{"id", nullptr},
                                                {"name", "Work mode"},
                                                {"phrases", {"work mode"}},
                                                {"steps", {"set volume to 30"}},
                                                {"enabled", true}});
    w.model->openRoom(QStringLiteral("skills"));
    ASSERT_TRUE(
        zivo::testing::waitUntil([&] { return shown(QStringLiteral("skill-custom-Work mode-run")) != nullptr; }));
    // Running a skill moves to the home room and sends "run Work mode" as if the user had typed
    // it. The room is checked before the turn has been awaited, so the move must not depend on the
    // answer.
    click(QStringLiteral("skill-custom-Work mode-run"));
    EXPECT_EQ(w.model->state().room, QStringLiteral("home"));
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !w.home->state().busy; }, 20s));
    ASSERT_FALSE(conversation().isEmpty());
    EXPECT_EQ(conversation().front(), QStringLiteral("You: run Work mode"));

    w.model->openRoom(QStringLiteral("devices"));
    w.model->addDevice();
    settle();
    ASSERT_NE(shown(QStringLiteral("add-device-sheet")), nullptr);
    click(QStringLiteral("mode-bluetooth"));
    WorkspaceModelSeed::seed(*w.model, [](WorkspaceState& s) {
        s.bluetooth = Json{{"device", {{"name", "Headset"}, {"connected", true}}}};
    });
    settle();
    auto* subtitle = shown<QLabel>(QStringLiteral("bluetooth-device-subtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->property("plain").toString(), QStringLiteral("Bluetooth link connected"));
}

}  // namespace
}  // namespace zivo::home

namespace zivo::home {
namespace {

// What a widget looks like, with or without the keyboard's focus.
QImage lookOf(QWidget* widget) {
    // Paints the widget and its children into an image that can be compared pixel by pixel. A
    // focus mark drawn by a parent, outside the widget, would not be in it.
    return widget->grab().toImage();
}

TEST_F(HomeWorkspaceTest, EveryTabStopOfTheVoiceRoomShowsItHasTheFocus) {
    w.model->openRoom(room::kVoice);
    // A window of the (offscreen) screen, which can have the focus.
    view->hide();
    // The window was hidden first because the attribute takes effect when a window is shown.
    // hasFocus() below needs a window that is really active.
    view->setAttribute(Qt::WA_DontShowOnScreen, false);
    view->show();
    settle();
    view->activateWindow();
    ASSERT_TRUE(zivo::testing::waitUntil([this] { return view->isActiveWindow(); }));
    auto* panel = shown(QStringLiteral("voice-panel"));
    ASSERT_NE(panel, nullptr);
    std::vector<QWidget*> stops;
    // The focus chain is a ring through the whole window, so the walk ends when it is back at the
    // panel. Widgets outside the panel, hidden or disabled ones, and those that take focus by
    // click alone are left out.
    for (QWidget* stop = panel->nextInFocusChain(); stop != panel; stop = stop->nextInFocusChain()) {
        if (panel->isAncestorOf(stop) && stop->isVisibleTo(view.get()) && stop->isEnabled() &&
            (stop->focusPolicy() & Qt::TabFocus))
            stops.push_back(stop);
    }
    for (QWidget* stop : stops) {
        // The focus goes to the view first, so the plain image cannot show a mark left from the
        // stop itself.
        view->setFocus();
        settle();
        const QImage plain = lookOf(stop);
        // The reason matters: a widget may draw its mark for the keyboard only and not for focus
        // given in another way.
        stop->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_TRUE(stop->hasFocus());
        EXPECT_NE(lookOf(stop), plain) << stop->metaObject()->className() << " " << stop->objectName().toStdString()
                                       << " " << stop->accessibleName().toStdString();
    }
    // Without a lower bound, an empty list would skip the loop and pass.
    EXPECT_GE(stops.size(), 5u);
}

}  // namespace
}  // namespace zivo::home

namespace zivo::home {
namespace {

// Whether `widget` shows whole inside the workspace, nothing of it cut off.
bool wholeIn(const QWidget* widget, const QWidget* workspace) {
    // Both tests are needed. A widget may lie inside the workspace's rectangle and still be cut
    // off by a scroll area, which the visible region shows. A hidden widget has an empty visible
    // region and so fails as well.
    const QRect place(widget->mapTo(workspace, QPoint()), widget->size());
    return workspace->rect().contains(place) && widget->visibleRegion() == QRegion(widget->rect());
}

TEST_F(HomeWorkspaceTest, OnA1280x720ScreenAtScale2EveryRoomKeepsItsBarAndTheCommandFieldInSight) {
    // 1280 x 720 pixels at a scale of 2: 640 x 360 points, and the workspace
    // the window gives its rooms there.
    const QSizeF workspace = window::OrganicWindowState::workspaceSizeFor(window::WindowInfo{640, 360});
    // The view gets the room area inside the first lobe, not the whole workspace, since that is
    // the space the rooms have in the window.
    view->resize(window::lobeZone(window::workspaceLobes(workspace)[0]).size().toSize());
    settle();
    for (const RoomPill& pill : roomPills(RoomBadges{})) {
        w.model->openRoom(pill.id);
        zivo::testing::pumpFor(100ms);
        // Looked up for each room, so a bar that is rebuilt on a change of room is measured as it
        // stands now.
        const auto* bar = find(QStringLiteral("room-bar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(wholeIn(bar, view.get())) << pill.id.toStdString();
        // The command field is asked for in the home room alone; the other rooms are held to the
        // bar.
        if (pill.id != room::kHome) continue;
        auto* field = shown<QLineEdit>(QStringLiteral("command-field"));
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(wholeIn(field, view.get()));
    }
}

}  // namespace
}  // namespace zivo::home
