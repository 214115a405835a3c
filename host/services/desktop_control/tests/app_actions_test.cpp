/*
 * Tests how `AppActions` finds, opens, quits, minimises and types into apps, with fake sessions,
 * input, focus and time. A test puts apps into the session, performs a request and moves the fake
 * time forward; the recorder stores each answer with the millisecond it came. Requests go in
 * through `perform`, which covers finding, the opt-in and the waits, straight to
 * `actOnFrontmostApp` for the last step alone, or through `openInCurrentTab` for loading a page.
 * Expected messages, key presses and times are all exact, so a changed delay or wording shows up
 * as a failure.
 */
#include "host/services/desktop_control/app_actions.h"
#include "testing/desktop_control/fake_desktop_session.h"
#include "testing/qt/fake_clock.h"
#include "testing/qt/fake_timer_source.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zivo::engine {

// Answers read as text when a comparison fails.
void PrintTo(const EncodableMap& map, std::ostream* os) {
    // Google Test finds this function through the namespace of its argument, so it has to stay in
    // `zivo::engine`. Keys are taken to be text. A value that is neither text nor a boolean prints
    // as its key alone.
    for (std::size_t i = 0; i < map.size(); ++i) {
        const EncodableValue& value = map.valueAt(i);
        *os << map.keyAt(i).asString()->toStdString() << '=';
        if (const QString* text = value.asString()) *os << '"' << text->toStdString() << "\" ";
        if (const auto flag = value.asBool()) *os << (*flag ? "true " : "false ");
    }
}

}  // namespace zivo::engine

namespace zivo::host::desktop_control {
namespace {

using namespace std::chrono_literals;
using engine::EncodableMap;

// What the fake clock shows as wall time, in milliseconds, when the fake time is 0. Launch times
// are counted from it, so an app launched 2 seconds before the start has this value minus 2000.
constexpr std::int64_t kWallAtZero = 1'800'000'000'000;
const QString kLost = QStringLiteral("The target app lost focus. Nothing was typed.");
const QString kShorter = QStringLiteral("Please give me a shorter text or a supported shortcut.");

// Fields not given here stay at their defaults. With no MIME types passed, an entry does not
// declare itself a handler for web addresses.
DesktopEntry entry(const char* id, const char* name, const char* exec = "app", QStringList mime = {}) {
    DesktopEntry e;
    e.id = QString::fromLatin1(id);
    e.name = QString::fromLatin1(name);
    e.exec = QString::fromLatin1(exec);
    e.mimeTypes = std::move(mime);
    return e;
}

// The program name that the tests expect is the first word of the command, without its folder or
// arguments: `gnome-text-editor` here and `firefox-esr` for the Firefox entry.
const DesktopEntry kEditor = entry("org.gnome.TextEditor.desktop", "Text Editor", "gnome-text-editor %U");
const DesktopEntry kFiles = entry("org.gnome.Nautilus.desktop", "Files", "nautilus --new-window %U");
const DesktopEntry kZivo = entry("zivo.desktop", "Zivo", "/opt/zivo/bin/Zivo");
const DesktopEntry kFirefox = entry("firefox-esr.desktop", "Firefox ESR", "/usr/lib/firefox-esr/firefox-esr %u");
const DesktopEntry kChrome = entry("google-chrome.desktop", "Google Chrome", "/usr/bin/google-chrome-stable %U");
// The only entry here that declares an https handler, in mixed case. It shows that a browser can
// be known by its handler and that the type is compared without case. Firefox and Chrome declare
// no handler and still have to count as browsers.
const DesktopEntry kOddBrowser =
    entry("org.example.Surf.desktop", "Surf", "surf %u", {QStringLiteral("X-Scheme-Handler/HTTPS")});

struct Answered {
    EncodableMap map;
    std::int64_t atMs;
};

// All time in the fixture is `time_`: the timers and the clock read it, and the timers also write
// it. The members are declared in the order they depend on each other, with the actions after
// everything their lambdas and references use.
class AppActionsTest : public ::testing::Test {
protected:
    AppActionsTest() { session_.installed = {kEditor, kFiles, kZivo, kFirefox, kChrome, kOddBrowser}; }

    // Milliseconds since the start of the test, not wall time. A test that goes through several
    // cases never sets it back, so such tests compare against a start value of their own.
    std::int64_t nowMs() const { return std::chrono::duration_cast<std::chrono::milliseconds>(time_).count(); }
    void advance(std::chrono::milliseconds by) { timers_.advance(by); }

    // Adds a running app and, if asked, puts it in front. `launchedAgo` is in seconds, and the
    // default of 60 is long enough that no settling wait applies. The returned reference is for
    // immediate changes: the next call adds to the same list and may move its elements, so tests
    // that need the app later keep a copy.
    RunningApp& run(const DesktopEntry& e, std::int64_t pid, std::optional<double> launchedAgo = 60.0,
                    bool front = false) {
        RunningApp app;
        app.pid = pid;
        app.entry = e;
        app.name = e.name;
        // Counted back from the present fake time, so the age is right in later cases too. Passing
        // no value leaves the launch time unknown.
        if (launchedAgo) app.launchedAtMs = kWallAtZero + nowMs() - static_cast<std::int64_t>(*launchedAgo * 1000);
        session_.running.push_back(app);
        if (front) session_.frontPid = pid;
        return session_.running.back();
    }

    AppActions::Answer recorder() {
        // The time is taken when the answer arrives, which is what the tests of the waits measure.
        return [this](EncodableMap map) { answers_.push_back({std::move(map), nowMs()}); };
    }

    // The map is taken by value, so adding the kind does not change the table row it came from.
    void perform(const QString& kind, EncodableMap action) {
        action.set(QStringLiteral("kind"), kind);
        actions_.perform(kind, action, recorder());
    }

    // Maps are compared whole. An answer with one more entry, such as the app's name after loading
    // a page, does not equal this one until the test adds that entry.
    static EncodableMap answer(bool success, const QString& message) {
        return EncodableMap{{"success", success}, {"message", message}};
    }

    // The one answer so far, and when it came.
    Answered only() {
        // Fails for no answer and for more than one. The check does not stop the test, so an empty
        // result is returned and the comparison that follows fails in turn, without reading an
        // empty list.
        EXPECT_EQ(answers_.size(), 1u);
        return answers_.empty() ? Answered{} : answers_.front();
    }

    std::chrono::microseconds time_{0};
    // The second function lets the timers set the time as they fire. One `advance(3s)` can
    // therefore still stamp an answer with its own due time, such as 500 ms.
    platform::FakeTimerSource timers_{{[this] { return time_; }, [this](std::chrono::microseconds t) { time_ = t; }}};
    platform::Scheduler scheduler_{timers_};
    platform::FakeClock clock_{[this] { return time_; }, kWallAtZero};
    FakeDesktopSession session_;
    FakeInputInjector injector_;
    FakeFocusReader focus_;
    // Read through a lambda at the moment of the check, so a test can change the opt-in between
    // two requests.
    bool allowed_ = true;
    // What the actions passed each time they asked for the way to be cleared for a program. An
    // entry may be empty, which differs from no entry at all.
    std::vector<std::optional<QString>> stepAsides_;
    AppActions actions_{{session_, injector_, focus_, scheduler_, clock_, [this] { return allowed_; },
                         [this](const std::optional<QString>& program) { stepAsides_.push_back(program); }, 4242,
                         QStringLiteral("Zivo")}};
    std::vector<Answered> answers_;
};

TEST_F(AppActionsTest, FindingQuittingAndTheKeyboardControlGate) {
    struct Case {
        const char* what;
        QString kind;
        EncodableMap action;
        bool allowed;
        EncodableMap expected;
        std::vector<FakeDesktopSession::Request::Kind> requests;
    };
    using K = FakeDesktopSession::Request::Kind;
    const QString notFound =
        QStringLiteral("I couldn’t find that app. Use its installed name, such as Chromium or Visual Studio Code.");
    const QString gate =
        QStringLiteral("Please enable Keyboard control for Zivo under Computer controls, then try again.");
    // Keys such as “textedit” are matched exactly, names without case. A key that is not known
    // does not end the search if a name is given too. Quitting is refused for the file manager and
    // the host, and an app that is not running is already closed, even without the opt-in.
    // Minimising, typing and shortcuts need the opt-in, while opening does not.
    const std::vector<Case> cases = {
        {"a key is compared exactly", "open_app", {{"app", "Textedit"}}, true, answer(false, notFound), {}},
        {"no name at all", "open_app", {}, true, answer(false, notFound), {}},
        {"a name with a path in it", "quit_app", {{"app_name", "../Text Editor"}}, true, answer(false, notFound), {}},
        {"an unknown key falls to the name",
         "open_app",
         {{"app", "notes"}, {"app_name", "text editor"}},
         true,
         answer(true, QStringLiteral("Of course. Text Editor is open.")),
         {K::open}},
        {"the file manager is never quit",
         "quit_app",
         {{"app", "finder"}},
         true,
         answer(false, QStringLiteral("Please quit that app yourself.")),
         {}},
        {"nor the host itself",
         "quit_app",
         {{"app_name", "Zivo"}},
         true,
         answer(false, QStringLiteral("Please quit that app yourself.")),
         {}},
        {"quit of an app not running",
         "quit_app",
         {{"app", "textedit"}},
         false,
         answer(true, QStringLiteral("Text Editor is already closed.")),
         {}},
        {"without the opt-in nothing opens", "minimize_app", {{"app", "textedit"}}, false, answer(false, gate), {}},
        {"", "type_text", {{"app", "textedit"}, {"text", "hi"}}, false, answer(false, gate), {}},
        {"", "shortcut", {{"app", "textedit"}, {"key", "tab"}}, false, answer(false, gate), {}},
        {"", "browser_shortcut", {{"app", "textedit"}, {"key", "tab"}}, false, answer(false, gate), {}},
        {"opening needs no opt-in",
         "open_app",
         {{"app", "textedit"}},
         false,
         answer(true, QStringLiteral("Of course. Text Editor is open.")),
         {K::open}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + (u' ' + c.kind).toStdString());
        session_.requests.clear();
        // What one case opened must not be found running by the next: the case of quitting an app
        // that is not running depends on an empty list.
        session_.running.clear();
        answers_.clear();
        allowed_ = c.allowed;
        perform(c.kind, c.action);
        EXPECT_EQ(only().map, c.expected);
        // Only the kinds of request are compared. For the gated actions the empty list shows that
        // the refusal comes before the app is opened.
        std::vector<K> kinds;
        for (const auto& request : session_.requests) kinds.push_back(request.kind);
        EXPECT_EQ(kinds, c.requests);
    }
}

TEST_F(AppActionsTest, QuitAsksEveryInstanceAndSaysWhenOneRefuses) {
    run(kEditor, 10);
    // A second process of the same app. One quit has to reach both, and the Firefox below must get
    // no request, which the count of two checks.
    run(kEditor, 11);
    run(kFirefox, 12);
    perform(QStringLiteral("quit_app"), {{"app_name", "Text Editor"}});
    EXPECT_EQ(only().map, answer(true, QStringLiteral("Asked Text Editor to quit. It may ask you to save your work.")));
    ASSERT_EQ(session_.requests.size(), 2u);
    EXPECT_EQ(session_.requests[0].pid, 10);
    EXPECT_EQ(session_.requests[1].pid, 11);

    answers_.clear();
    // Process 10 refuses and 11 does not. One refusal is enough to turn the whole answer into a
    // failure.
    session_.refusesClose = {10};
    perform(QStringLiteral("quit_app"), {{"app", "textedit"}});
    EXPECT_EQ(only().map, answer(false, QStringLiteral("The system couldn’t quit Text Editor.")));
    // The other instance was still asked.
    EXPECT_EQ(session_.requests.back().pid, 11);
}

TEST_F(AppActionsTest, OpenStepsAsideForTheProgramAndReportsAFailedOpen) {
    // The editor is already in front, which could tempt the code to skip the open and with it the
    // call to step aside.
    run(kEditor, 10, 60.0, true);
    perform(QStringLiteral("open_app"), {{"app", "textedit"}});
    // Already in front, it still goes through the open.
    EXPECT_EQ(only().map, answer(true, QStringLiteral("Of course. Text Editor is open.")));
    // This running app has no program set, so the name comes from the command in its desktop
    // entry, without the “%U”.
    EXPECT_EQ(stepAsides_, (std::vector<std::optional<QString>>{QStringLiteral("gnome-text-editor")}));

    // A running app is named by the program its process runs, an interpreter
    // here, as the window system names it once in front.
    answers_.clear();
    stepAsides_.clear();
    // The program is set through the reference that `run` returns. It has to win over `nautilus`,
    // the name the entry's command would give.
    run(kFiles, 11).program = QStringLiteral("python3.11");
    perform(QStringLiteral("open_app"), {{"app_name", "Files"}});
    EXPECT_EQ(only().map, answer(true, QStringLiteral("Of course. Files is open.")));
    EXPECT_EQ(stepAsides_, (std::vector<std::optional<QString>>{QStringLiteral("python3.11")}));

    answers_.clear();
    // With Files still running there would be an app to bring forward. Clearing the list makes
    // this a launch, which is then made to fail.
    session_.running.clear();
    session_.openFails = true;
    perform(QStringLiteral("open_app"), {{"app_name", "Files"}});
    EXPECT_EQ(only().map, answer(false, QStringLiteral("The system couldn’t open Files.")));

    // Started and still running, its window not yet up: a slow app opening.
    answers_.clear();
    session_.openFails = false;
    // The launch itself succeeds, so the answer is a success too, but it says “is opening” where a
    // shown window gives “is open”.
    session_.launchShowsWindow = false;
    perform(QStringLiteral("open_app"), {{"app_name", "Files"}});
    EXPECT_EQ(only().map, answer(true, QStringLiteral("Of course. Files is opening.")));
}

// When the action step runs after the app is found: the front and open paths'
// waits, to the millisecond.
TEST_F(AppActionsTest, TheActionStepWaitsForTheAppToSettle) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::int64_t answeredAtMs;
        QString message;
    };
    const QString typed = QStringLiteral("Typed your text in Text Editor.");
    // The wait follows from the app's state: none after 10 seconds of running, 500 ms after a
    // launch, 150 ms for an app brought forward. Checks come every 50 ms. A window ready at 120 ms
    // is seen at 150, and 500 more make 650. An app that never comes forward uses up twenty
    // checks, 1000 ms, and the typing step then finds the wrong app in front.
    const std::vector<Case> cases = {
        {"in front for long: at once", [&] { run(kEditor, 10, 10.0, true); }, 0, typed},
        {"in front, launched 2 s ago: after half a second", [&] { run(kEditor, 10, 2.0, true); }, 500, typed},
        {"in front, its window not yet up: checks until it is, then half a second",
         [&] {
             // The launch is only 0.1 seconds old and marked as unfinished through the returned
             // reference, so the wait cannot start from the launch time alone.
             run(kEditor, 10, 0.1, true).finishedLaunching = false;
             // Index 0 is the editor, since the list was cleared before this ran. The timer fires
             // inside the `advance` of the same case, while the captured names are still alive.
             scheduler_.after(120ms, [&] { session_.running[0].finishedLaunching = true; });
         },
         650, typed},
        {"running behind another: brought forward, a short settle",
         [&] {
             run(kEditor, 10, 60.0);
             run(kFiles, 11, 60.0, true);
         },
         150, typed},
        {"not running: launched, half a second", [] {}, 500, typed},
        {"it never comes forward: twenty checks, then the step finds it",
         [&] {
             run(kFiles, 11, 60.0, true);
             session_.openBringsForward = false;
         },
         1000, kLost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session_.running.clear();
        session_.frontPid.reset();
        session_.openBringsForward = true;
        answers_.clear();
        injector_.typed.clear();
        // A text field has the focus from the start, so typing succeeds as soon as the step runs
        // and the measured time is the wait alone.
        focus_.element = FocusedElement{QStringLiteral("text"), QStringLiteral("body")};
        const std::int64_t start = nowMs();
        c.arrange();
        perform(QStringLiteral("type_text"), {{"app", "textedit"}, {"text", "hello"}});
        // Longer than the longest wait in the table, so each case is over before its answer is
        // read and leaves no timer behind for the next.
        advance(3s);
        const Answered a = only();
        EXPECT_EQ(a.atMs - start, c.answeredAtMs);
        EXPECT_EQ(a.map, answer(c.message == typed, c.message));
        // When the app was lost, the text must not have reached whichever window was in front.
        EXPECT_EQ(injector_.typed, c.message == typed ? std::vector<QString>{"hello"} : std::vector<QString>{});
    }
}

TEST_F(AppActionsTest, TheActionStepAnswersEveryOutcome) {
    // Copies, not references, because the second `run` adds to the same list. The action step is
    // handed this app as the one that was found earlier, and compares it with what is in front
    // now.
    const RunningApp editor = run(kEditor, 10, 60.0, true);
    const RunningApp browser = run(kFirefox, 12);
    const FocusedElement field{QStringLiteral("entry"), QStringLiteral("field")};
    const FocusedElement button{QStringLiteral("push button"), QStringLiteral("ok")};
    const FocusedElement terminal{QStringLiteral("terminal"), QStringLiteral("vt")};
    using Outcome = DesktopSession::MinimiseOutcome;
    struct Case {
        const char* what;
        QString kind;
        EncodableMap params;
        std::optional<FocusedElement> focus;
        QString message;
        // The defaults describe a refusal with no input made, an app in front and working fakes,
        // so a row names only what differs.
        bool success = false;
        QStringList input = {};
        Outcome minimise = Outcome::minimised;
        bool typeFails = false;
        bool pressFails = false;
        bool inFront = true;
    };
    const QString name = QStringLiteral("Text Editor");
    // Text is limited to 2000 units and goes out in pieces of 20, so the longest text makes 100
    // entries; 2001 units and empty text are refused. Shortcuts are translated for this desktop:
    // “command left bracket” becomes Alt+Left and “control command f” becomes F11. Their names
    // must match exactly, without capitals or extra blanks. A terminal is refused like a button,
    // although it accepts text. Being in front is checked for minimising as well as for typing.
    const std::vector<Case> cases = {
        {"not in front", "minimize_app", {}, field, kLost, false, {}, Outcome::minimised, false, false, false},
        {"not in front",
         "type_text",
         {{"text", "hi"}},
         field,
         kLost,
         false,
         {},
         Outcome::minimised,
         false,
         false,
         false},
        {"minimised", "minimize_app", {}, field, "Minimized Text Editor.", true},
        {"no focused window",
         "minimize_app",
         {},
         field,
         "I couldn’t find an active window in Text Editor.",
         false,
         {},
         Outcome::noWindow},
        {"refused", "minimize_app", {}, field, "That window couldn’t be minimized.", false, {}, Outcome::refused},
        {"typed", "type_text", {{"text", "hi"}}, field, "Typed your text in Text Editor.", true, {"type:hi"}},
        {"nothing focused",
         "type_text",
         {{"text", "hi"}},
         std::nullopt,
         "Click a text field in Text Editor first, then ask me to type."},
        {"a button",
         "type_text",
         {{"text", "hi"}},
         button,
         "Click an editable text field in Text Editor first. Nothing was typed."},
        {"a terminal runs what is typed",
         "type_text",
         {{"text", "ls"}},
         terminal,
         "Click an editable text field in Text Editor first. Nothing was typed."},
        {"input cannot be made",
         "type_text",
         {{"text", "hi"}},
         field,
         "Couldn’t prepare text input.",
         false,
         {},
         Outcome::minimised,
         true},
        {"2000 units",
         "type_text",
         {{"text", QString(2000, u'x')}},
         field,
         "Typed your text in Text Editor.",
         true,
         QStringList(100, "type:" + QString(20, u'x'))},
        {"2001 units", "type_text", {{"text", QString(2001, u'x')}}, field, kShorter},
        {"empty text", "type_text", {{"text", ""}}, field, kShorter},
        {"no text", "type_text", {}, field, kShorter},
        {"a key",
         "shortcut",
         {{"key", "command left bracket"}},
         field,
         "Sent the keyboard shortcut to Text Editor.",
         true,
         {"key:alt+Left"}},
        {"a key",
         "browser_shortcut",
         {{"key", "control command f"}},
         field,
         "Sent the keyboard shortcut to Text Editor.",
         true,
         {"key:F11"}},
        {"a key with a capital", "shortcut", {{"key", "Enter"}}, field, kShorter},
        {"a key with a blank", "shortcut", {{"key", "enter "}}, field, kShorter},
        {"no key", "shortcut", {}, field, kShorter},
        {"keys cannot be made",
         "shortcut",
         {{"key", "tab"}},
         field,
         "Couldn’t prepare that shortcut.",
         false,
         {},
         Outcome::minimised,
         false,
         true},
        {"another kind", "open_app", {{"text", "hi"}}, field, kShorter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + (u' ' + c.kind).toStdString());
        answers_.clear();
        injector_.log.clear();
        // Firefox stands in for the app the user switched to. The step has to notice this by the
        // process in front, since the arguments still name the editor.
        session_.frontPid = c.inFront ? editor.pid : browser.pid;
        session_.minimiseOutcome = c.minimise;
        injector_.typeFails = c.typeFails;
        injector_.pressFails = c.pressFails;
        focus_.element = c.focus;
        // Called directly, so finding, opening and the opt-in are not involved. The time is not
        // advanced before the answer is read, so even the text of 100 pieces is typed and answered
        // within this one call.
        actions_.actOnFrontmostApp(editor, recorder(), c.kind, name, c.params, kEditor);
        EXPECT_EQ(only().map, answer(c.success, c.message));
        // The full input log is compared, so a row that fails must also have sent nothing. The
        // default log is empty.
        EXPECT_EQ(QStringList(injector_.log.begin(), injector_.log.end()), c.input);
    }
}

TEST_F(AppActionsTest, ABrowserWithoutAnEditableFocusTypesIntoItsAddressBar) {
    const RunningApp browser = run(kOddBrowser, 12, 60.0, true);
    // In another app a focused button means a refusal. In a browser it leads to the address bar
    // instead, and this browser is known as one only by its https handler.
    focus_.element = FocusedElement{QStringLiteral("push button"), QStringLiteral("reload")};
    actions_.actOnFrontmostApp(browser, recorder(), QStringLiteral("type_text"), QStringLiteral("Surf"),
                               {{"text", "cats"}}, kOddBrowser);
    EXPECT_EQ(injector_.log, std::vector<QString>{QStringLiteral("key:control+l")});
    // Stands for the effect of Ctrl+L, which the fake injector only logs. Without it the typing
    // step would still find the button focused.
    focus_.element = FocusedElement{QStringLiteral("entry"), QStringLiteral("address")};
    // The text follows exactly 300 ms after the shortcut: nothing is answered at 299, and one more
    // millisecond brings both the typing and the answer.
    advance(299ms);
    EXPECT_TRUE(answers_.empty());
    advance(1ms);
    EXPECT_EQ(only().map, answer(true, QStringLiteral("Typed in the address bar.")));
    EXPECT_EQ(injector_.log, (std::vector<QString>{QStringLiteral("key:control+l"), QStringLiteral("type:cats")}));
}

TEST_F(AppActionsTest, LoadingAPageInTheTabInUse) {
    const RunningApp browser = run(kFirefox, 12, 60.0, true);
    focus_.element = FocusedElement{QStringLiteral("entry"), QStringLiteral("address")};
    // The browser's name is trimmed, and “Firefox” finds the entry called “Firefox ESR”. The
    // answer names it by the shorter form.
    actions_.openInCurrentTab(QStringLiteral("https://example.org/"), QStringLiteral("  Firefox\n"),
                              QStringLiteral("Opened example.org."), recorder());
    // Ctrl+L at once, the address 0.25 s later, Delete and Return 0.1 s after.
    EXPECT_EQ(injector_.log, std::vector<QString>{QStringLiteral("key:control+l")});
    advance(250ms);
    // The address is typed, but the keys that load it are not pressed yet. The next check, 100 ms
    // later, shows the complete order.
    EXPECT_EQ(injector_.log.size(), 2u);
    advance(100ms);
    EXPECT_EQ(injector_.log,
              (std::vector<QString>{"key:control+l", "type:https://example.org/", "key:Delete", "key:Return"}));
    // The focus leaves the address bar for the page at the second check.
    advance(150ms);
    focus_.element = FocusedElement{QStringLiteral("document web"), QStringLiteral("page")};
    advance(50ms);
    EncodableMap expected = answer(true, QStringLiteral("Opened example.org."));
    expected.set(QStringLiteral("app"), QStringLiteral("Firefox"));
    const Answered a = only();
    EXPECT_EQ(a.map, expected);
    EXPECT_EQ(a.atMs, 550);
    // The record keeps the browser's process, the time of the answer and the id of the field the
    // address was typed into. A later typing needs that id to tell whether the focus is still in
    // the address bar.
    EXPECT_EQ(actions_.lastNavigation(), (Navigation{browser.pid, 550, QStringLiteral("address")}));
    EXPECT_EQ(stepAsides_, (std::vector<std::optional<QString>>{QStringLiteral("firefox-esr")}));
}

// A typing soon after a page was loaded in the same browser waits for the
// focus to leave the address bar; one navigation arms one typing.
TEST_F(AppActionsTest, TypingAfterANavigationWaitsForThePage) {
    struct Case {
        const char* what;
        std::int64_t ageMs;
        bool sameBrowser;
        std::optional<std::int64_t> focusMovesAtMs;
        QString message;
        std::int64_t answeredAfterMs;
    };
    // The focus moves at 250 ms and checks come every 100, so the page is seen at 300. If it never
    // moves, thirty checks take 3000 ms and the text goes into the address bar, with a message
    // that says so. A record of 4900 ms still counts and one of 5000 does not, after which a
    // focused field is an ordinary one and is typed into at once. Typing into another app does not
    // wait either.
    const std::vector<Case> cases = {
        {"4.9 s: waits until the page takes the focus", 4900, true, 250, "Typed your text in Firefox ESR.", 300},
        {"4.9 s, the focus stays: thirty checks, then the address bar", 4900, true, std::nullopt,
         "Typed in the address bar.", 3000},
        {"5.0 s: the record is too old", 5000, true, 250, "Typed your text in Firefox ESR.", 0},
        {"another app's typing ignores it", 1000, false, 250, "Typed your text in Text Editor.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session_.running.clear();
        answers_.clear();
        // Both apps are copied, since adding the second may move the first. They stay valid
        // through the whole case.
        const RunningApp firefox = run(kFirefox, 12, 60.0, true);
        const RunningApp editor = run(kEditor, 10, 60.0);
        focus_.element = FocusedElement{QStringLiteral("entry"), QStringLiteral("address")};
        actions_.openInCurrentTab(QStringLiteral("https://a.org/"), QStringLiteral("firefox"), QStringLiteral("ok"),
                                  recorder());
        // The focus stays in the address bar all this time, so loading has to stop waiting for the
        // page on its own and still answer and leave a record.
        advance(2s);
        ASSERT_EQ(answers_.size(), 1u);
        ASSERT_TRUE(actions_.lastNavigation());
        // Worked out from the recorded time, so the age is exact however long the loading took.
        // `ageMs` must not be smaller than the time already gone since the record, or the step
        // would be negative.
        advance(std::chrono::milliseconds(actions_.lastNavigation()->atMs + c.ageMs - nowMs()));
        answers_.clear();
        injector_.log.clear();
        const RunningApp& typing = c.sameBrowser ? firefox : editor;
        session_.frontPid = typing.pid;
        if (c.focusMovesAtMs) {
            // Scheduled just before the typing starts, so 250 ms counts from the same moment as
            // the expected wait. In the cases that type at once it fires after the answer and
            // changes nothing.
            scheduler_.after(std::chrono::milliseconds(*c.focusMovesAtMs), [&] {
                focus_.element = FocusedElement{QStringLiteral("text"), QStringLiteral("page")};
            });
        }
        const std::int64_t start = nowMs();
        actions_.actOnFrontmostApp(typing, recorder(), QStringLiteral("type_text"), typing.name, {{"text", "hi"}},
                                   *typing.entry);
        // Checked before any time passes: the record is used up as the typing begins, not when it
        // ends, and this holds for a record that is too old or belongs to another app.
        EXPECT_EQ(actions_.lastNavigation(), std::nullopt);
        advance(4s);
        const Answered a = only();
        EXPECT_EQ(a.map, answer(true, c.message));
        EXPECT_EQ(a.atMs - start, c.answeredAfterMs);
        // No Ctrl+L is logged. The focus is already in a field that takes text, so the address bar
        // is not asked for again.
        EXPECT_EQ(injector_.log, std::vector<QString>{QStringLiteral("type:hi")});
    }
}

TEST_F(AppActionsTest, TheTabInUseChoosesItsBrowserAndStopsAtEachFailure) {
    struct Case {
        const char* what;
        std::optional<QString> browser;
        std::function<void()> arrange;
        QString message;
        QStringList input;
        std::int64_t answeredAtMs = 0;
    };
    const auto chrome = [&] { run(kChrome, 20, 60.0, true); };
    // Success takes 350 ms: the address at 250 and the closing keys 100 later. A browser launched
    // just now pauses for 600 ms first, which makes 950. Each failure stops the sequence where it
    // happens, so the input shows how far it got. A failed key press leaves nothing in the log,
    // and failed typing leaves only the first shortcut. Names, short names and ids all find the
    // browser, and a known app that is no browser is refused by name.
    const std::vector<Case> cases = {
        {"by name",
         QStringLiteral("Google Chrome"),
         chrome,
         "ok",
         {"key:control+l", "type:https://a.org/", "key:Delete", "key:Return"},
         350},
        {"by short name",
         QStringLiteral("chrome"),
         chrome,
         "ok",
         {"key:control+l", "type:https://a.org/", "key:Delete", "key:Return"},
         350},
        {"by id",
         QStringLiteral("google-chrome.desktop"),
         chrome,
         "ok",
         {"key:control+l", "type:https://a.org/", "key:Delete", "key:Return"},
         350},
        {"launched now: a pause first",
         std::nullopt,
         [&] { session_.launchAtMs = kWallAtZero + nowMs(); },
         "ok",
         {"key:control+l", "type:https://a.org/", "key:Delete", "key:Return"},
         950},
        {"not installed", QStringLiteral("Brave Browser"), [] {}, "I couldn’t find that browser on this computer.", {}},
        {"not a browser", QStringLiteral("textedit"), [] {}, "Text Editor isn’t a web browser. Nothing was typed.", {}},
        {"an https handler is a browser",
         QStringLiteral("Surf"),
         [&] { run(kOddBrowser, 21, 60.0, true); },
         "ok",
         {"key:control+l", "type:https://a.org/", "key:Delete", "key:Return"},
         350},
        {"open fails",
         QStringLiteral("firefox"),
         [&] { session_.openFails = true; },
         "The system couldn’t open Firefox.",
         {}},
        {"never comes forward",
         QStringLiteral("firefox"),
         [&] {
             run(kFirefox, 22, 60.0);
             // The editor is put in front after Firefox is added, and opening no longer brings an
             // app forward. The wait runs out after 3000 ms, and no key may have been sent to the
             // editor.
             run(kEditor, 23, 60.0, true);
             session_.openBringsForward = false;
         },
         kLost,
         {},
         3000},
        {"keys cannot be made", QStringLiteral("firefox"), [&] { injector_.pressFails = true; }, kLost, {}},
        {"text cannot be made",
         QStringLiteral("firefox"),
         [&] { injector_.typeFails = true; },
         "Couldn’t prepare text input.",
         {"key:control+l"},
         250},
        {"the user switches away before the address",
         QStringLiteral("firefox"),
         [&] {
             run(kEditor, 23, 60.0);
             // Falls between the shortcut at 0 ms and the address at 250. What is in front has to
             // be checked again before typing, or the address would land in the editor.
             scheduler_.after(100ms, [&] { session_.frontPid = 23; });
         },
         kLost,
         {"key:control+l"},
         250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session_.running.clear();
        session_.frontPid.reset();
        session_.openFails = false;
        session_.openBringsForward = true;
        // Without a launch time a newly launched browser gets no extra pause. That is why the row
        // with failing text is answered at 250 ms although its browser was not running.
        session_.launchAtMs.reset();
        injector_.typeFails = injector_.pressFails = false;
        injector_.log.clear();
        answers_.clear();
        // Nothing focused after the address: no wait for the page.
        focus_.element.reset();
        const std::int64_t start = nowMs();
        // Run after the resets above, since a row may turn one of those switches back on. No fake
        // time passes in it, so timers it sets count from the same start as the answer.
        c.arrange();
        actions_.openInCurrentTab(QStringLiteral("https://a.org/"), c.browser, QStringLiteral("ok"), recorder());
        advance(4s);
        const Answered a = only();
        EXPECT_EQ(QStringList(injector_.log.begin(), injector_.log.end()), c.input);
        EXPECT_EQ(a.atMs - start, c.answeredAtMs);
        // A successful answer also carries the app's name, so only its flag is compared. A failure
        // is compared whole and must hold just the flag and the message.
        if (c.message == QLatin1String("ok")) {
            EXPECT_EQ(a.map.find(QStringLiteral("success"))->asBool(), true);
        } else {
            EXPECT_EQ(a.map, answer(false, c.message));
        }
    }
}

}  // namespace
}  // namespace zivo::host::desktop_control

namespace zivo::host::desktop_control {
namespace {

// The assistant's name for the browser it uses, and no name at all, mean the
// desktop's default browser: for the built-in app and for the tab in use.
TEST_F(AppActionsTest, TheBuiltInBrowserIsTheDesktopsDefaultOne) {
    // The default is looked up under the https handler type. Chrome is chosen although Firefox is
    // installed ahead of it, so taking the first browser found would fail here.
    session_.defaults[QStringLiteral("x-scheme-handler/https")] = {kChrome.id};
    perform(QStringLiteral("open_app"), {{"app", "safari"}});
    EXPECT_EQ(only().map, answer(true, QStringLiteral("Of course. Google Chrome is open.")));
    for (const std::optional<QString>& browser :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral(" Safari "))}) {
        // The open above may have left Chrome running and in front. Clearing the state makes each
        // round start with no browser, so both have to look up the default and open it.
        session_.requests.clear();
        session_.running.clear();
        session_.frontPid.reset();
        answers_.clear();
        actions_.openInCurrentTab(QStringLiteral("https://a.org/"), browser, QStringLiteral("ok"), recorder());
        advance(4s);
        const Answered a = only();
        const auto* app = a.map.find(QStringLiteral("app"));
        // Has to be fatal, because the next line reads through the pointer.
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(*app->asString(), QStringLiteral("Google Chrome"));
        ASSERT_FALSE(session_.requests.empty());
        // The first request must already be for the default browser. The name in the answer alone
        // would not show that no other one was opened before it.
        EXPECT_EQ(session_.requests[0].open.entry->id, kChrome.id);
    }
}

}  // namespace
}  // namespace zivo::host::desktop_control
