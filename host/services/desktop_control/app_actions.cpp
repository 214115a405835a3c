/*
 * Acts on desktop apps for the caller: opens or quits them, minimises a window, types text,
 * presses shortcuts, or loads an address in a browser's current tab. An action is first resolved
 * to an installed app, which is then brought to the front if needed, given time to settle and
 * checked for focus again before keys are sent. The waits run through the scheduler, so work goes
 * on in later callbacks and the result reaches the caller through the answer callback. The last
 * address load is remembered in one shared record, which the next typing consumes to avoid writing
 * into an address field that is about to lose focus.
 */
#include "host/services/desktop_control/app_actions.h"

#include "channels/channel_values.h"
#include "host/front/exec_line.h"
#include "host/services/desktop_control/app_lookup.h"
#include "host/services/desktop_control/frontmost_wait.h"
#include "host/services/desktop_control/rules/app_action_sentences.h"
#include "host/services/desktop_control/rules/browsers.h"
#include "host/services/desktop_control/rules/built_in_apps.h"
#include "host/services/desktop_control/rules/shortcuts.h"
#include "host/services/desktop_control/rules/type_chunks.h"

#include <chrono>
#include <cmath>

namespace zivo::host::desktop_control {
namespace {

using channels::values::optionalTextField;

// The two fields that each answer here carries; a finished address load adds "app" to them.
engine::EncodableMap reply(bool success, const QString& message) {
    return engine::EncodableMap{{"success", success}, {"message", message}};
}

// The order of ids is the preference, not the order of entries: ids {a, b} against entries {b, a}
// gives a. The result points into entries, so that vector must outlive it; null means none of the
// ids is installed.
const DesktopEntry* installed(const std::vector<DesktopEntry>& entries, const QStringList& ids) {
    for (const QString& id : ids) {
        for (const DesktopEntry& entry : entries) {
            if (entry.id == id) return &entry;
        }
    }
    return nullptr;
}

// Seconds of a wait as the frontmost checks take them.
constexpr double kFrontCheck = 0.05;
// With checks 0.05 s apart, 20 tries come to about 1 s after an open, and the 40 below to about 2
// s for an app already in front but still starting.
constexpr int kOpenTries = 20;
constexpr int kFrontTries = 40;
constexpr std::int64_t kFrontSettleMs = 500;
constexpr double kTabCheck = 0.1;
// 30 tries at 0.1 s give a browser about 3 s to come to the front.
constexpr int kTabTries = 30;
constexpr std::int64_t kTabFreshSettleMs = 600;
constexpr std::int64_t kAfterAddressKeyMs = 250;
constexpr std::int64_t kAfterAddressMs = 100;
// Paired with kTabCheck: 10 tries at 0.1 s, so about 1 s for focus to leave the address field
// after Return.
constexpr int kLeaveFieldTries = 10;
constexpr double kNavigationCheck = 0.1;
constexpr int kNavigationTries = 30;
constexpr std::int64_t kAddressBarMs = 300;

}  // namespace

// The clock counts seconds as a fraction; 12.3456 s becomes 12346 ms. Navigation records are
// stamped and compared in this unit.
std::int64_t AppActions::nowMs() const {
    return std::llround(s_.clock.uptime() * 1000.0);
}

// The work runs after the calling method has returned, so callers capture copies of their
// arguments, and this object must still exist when the work runs.
void AppActions::later(std::int64_t ms, std::function<void()> work) {
    s_.scheduler.after(std::chrono::milliseconds(ms), std::move(work));
}

// The namespace is spelled out because this member hides the free function of the same name.
bool AppActions::isFrontmost(const RunningApp& app) {
    return desktop_control::isFrontmost(s_.session, app);
}

// Reads finishedLaunching from the session's current answer, not from the app passed in, which may
// be a snapshot taken while it was still starting.
bool AppActions::inFrontOnScreen(const RunningApp& app) {
    const auto front = s_.session.frontmost();
    return front && front->pid == app.pid && front->finishedLaunching;
}

// Our own process never counts as an instance, even when its entry matches, and neither does a
// process without a known entry.
bool AppActions::isRunningInstance(const DesktopEntry& entry, const RunningApp& app) const {
    return app.pid != s_.ownPid && app.entry && app.entry->id == entry.id;
}

// Returns whether an instance was already running, which later sets the settling time. If several
// run, the first one listed supplies the program name; the result is the same when no stepAside
// callback is set.
bool AppActions::stepAsideFor(const DesktopEntry& entry) {
    std::optional<RunningApp> instance;
    for (const RunningApp& app : s_.session.runningApps()) {
        if (isRunningInstance(entry, app)) {
            instance = app;
            break;
        }
    }
    if (s_.stepAside) {
        // The window system names the app in front by its process's program,
        // which for an app run by an interpreter or a wrapper is not the one
        // its entry starts.
        s_.stepAside(instance && !instance->program.isEmpty() ? std::optional(instance->program)
                                                              : execProgramName(entry.exec));
    }
    return instance.has_value();
}

// The "app" key is tried before "app_name". A key that leads to nothing installed does not end the
// search: it falls through to the name, and only when both fail is there no target.
std::optional<AppActions::Target> AppActions::findTarget(const engine::EncodableMap& action) {
    if (const auto key = optionalTextField(action, "app")) {
        // The built-in browser is the desktop's default one.
        if (*key == QLatin1String(kDefaultBrowserKey)) {
            // Without a default handler for https, the same key still gets a chance in the
            // built-in table below.
            if (const auto entry = s_.session.defaultApp(QStringLiteral("x-scheme-handler/https"))) {
                return Target{*entry, entry->name};
            }
        }
        if (const BuiltInApp* row = builtInApp(*key)) {
            const std::vector<DesktopEntry> entries = s_.session.entries();
            if (const DesktopEntry* entry = installed(entries, row->desktopIds)) {
                return Target{*entry, entry->name};
            }
        }
    }
    if (const auto name = optionalTextField(action, "app_name")) {
        if (const auto found = findApp(s_.session, *name, s_.ownPid)) return Target{found->entry, found->displayName};
    }
    return std::nullopt;
}

// Quitting and opening need no keyboard permission, so they branch off before that check. The
// other kinds, minimising and unknown ones included, must pass it.
void AppActions::perform(const QString& kind, const engine::EncodableMap& action, Answer answer) {
    const auto target = findTarget(action);
    if (!target) return answer(reply(false, sentences::appNotFound()));
    if (kind == QLatin1String("quit_app")) return quit(*target, std::move(answer));
    if (kind == QLatin1String("open_app")) return openPath(kind, *target, action, std::move(answer));
    // An unset callback refuses just as one that returns false.
    if (!s_.keyboardControlAllowed || !s_.keyboardControlAllowed()) {
        return answer(reply(false, sentences::keyboardControlOff()));
    }
    // When the target is already in front there is nothing to open and no need to step aside, so
    // the action goes straight to it.
    const auto front = s_.session.frontmost();
    if (front && isRunningInstance(target->entry, *front))
        return frontPath(*front, kind, *target, action, std::move(answer));
    openPath(kind, *target, action, std::move(answer));
}

// Refuses this program itself and the file manager. An app with no running instance counts as
// success, since the wanted state already holds.
void AppActions::quit(const Target& target, Answer answer) {
    const BuiltInApp* fileManager = builtInApp(QStringLiteral("finder"));
    const auto program = execProgramName(target.entry.exec);
    // An unknown own program must not match, hence the test for empty before comparing.
    const bool isSelf = program && !s_.ownProgram.isEmpty() && *program == s_.ownProgram;
    if (isSelf || (fileManager && fileManager->desktopIds.contains(target.entry.id))) {
        return answer(reply(false, sentences::quitYourself()));
    }
    std::vector<RunningApp> instances;
    for (const RunningApp& app : s_.session.runningApps()) {
        if (isRunningInstance(target.entry, app)) instances.push_back(app);
    }
    if (instances.empty()) return answer(reply(true, sentences::alreadyClosed(target.name)));
    bool allAccepted = true;
    // close stands left of && so that it is called for each instance even after a refusal. If the
    // first of three refuses, the other two are still asked and the answer is couldNotQuit;
    // swapping the operands would stop after the first.
    for (const RunningApp& app : instances) allAccepted = s_.session.close(app) && allAccepted;
    answer(allAccepted ? reply(true, sentences::askedToQuit(target.name))
                       : reply(false, sentences::couldNotQuit(target.name)));
}

void AppActions::openPath(const QString& kind, const Target& target, const engine::EncodableMap& action,
                          Answer answer) {
    // Must come before open: afterwards the instance just launched would be found and counted as
    // already running.
    const bool alreadyRunning = stepAsideFor(target.entry);
    s_.session.open({target.entry, {}, {}}, [this, kind, target, action, alreadyRunning,
                                             answer = std::move(answer)](std::optional<RunningApp> app) mutable {
        if (!app) return answer(reply(false, sentences::couldNotOpen(target.name)));
        if (kind == QLatin1String("open_app")) {
            // A slow app still starting has no window yet; one whose launcher
            // ended has handed it over.
            const bool opening = !app->finishedLaunching && s_.session.isRunning(app->pid);
            return answer(reply(true, opening ? sentences::opening(target.name) : sentences::opened(target.name)));
        }
        // Holds its own copy of answer because it is handed on through copyable callbacks; only
        // one of the branches below schedules it.
        const auto act = [this, app = *app, answer, kind, target, action] {
            actOnFrontmostApp(app, answer, kind, target.name, action, target.entry);
        };
        // Worked out when called, not here, so the launch's age is judged once the app has reached
        // the front.
        const auto settle = [this, alreadyRunning, app = *app] {
            return openSettleMs(alreadyRunning, isFreshLaunch(app, s_.clock));
        };
        if (inFrontOnScreen(*app)) return later(settle(), act);
        // The process may have ended after handing over to another. No wait on this pid would
        // help, so the action runs on a later turn, where the focus check decides.
        if (!s_.session.isRunning(app->pid)) return later(0, act);
        // A wait that runs out still goes on to the action without settling; actOnFrontmostApp
        // then answers lostFocus if the app is not in front.
        whenFrontmost(s_.session, s_.scheduler, *app, kFrontCheck, kOpenTries,
                      [this, act, settle](bool front) { later(front ? settle() : 0, act); });
    });
}

void AppActions::frontPath(const RunningApp& front, const QString& kind, const Target& target,
                           const engine::EncodableMap& action, Answer answer) {
    const auto act = [this, front, answer = std::move(answer), kind, target, action] {
        actOnFrontmostApp(front, answer, kind, target.name, action, target.entry);
    };
    // An app that has finished launching and is not fresh is acted on at once, within this call.
    // Otherwise the action waits until it is in front and then another 500 ms.
    if (front.finishedLaunching && !isFreshLaunch(front, s_.clock)) return act();
    if (inFrontOnScreen(front)) return later(kFrontSettleMs, act);
    if (!s_.session.isRunning(front.pid)) return later(0, act);
    whenFrontmost(s_.session, s_.scheduler, front, kFrontCheck, kFrontTries,
                  [this, act](bool inFront) { later(inFront ? kFrontSettleMs : 0, act); });
}

void AppActions::actOnFrontmostApp(const RunningApp& app, Answer answer, const QString& kind, const QString& name,
                                   const engine::EncodableMap& params, const DesktopEntry& entry) {
    // Time may have passed since the app was seen in front, and keys go to whatever has focus, so
    // this is checked again before acting.
    if (!isFrontmost(app)) return answer(reply(false, sentences::lostFocus()));
    if (kind == QLatin1String("minimize_app")) return minimise(app, name, std::move(answer));
    if (kind == QLatin1String("type_text")) {
        const auto text = optionalTextField(params, "text");
        if (text && typableText(*text)) {
            return typeFlow(app, std::move(answer), name, *text, isBrowser(entry.id, entry.mimeTypes));
        }
    }
    if (kind == QLatin1String("shortcut") || kind == QLatin1String("browser_shortcut")) {
        const auto key = optionalTextField(params, "key");
        if (const auto row = key ? shortcutFor(*key) : std::nullopt) {
            return answer(s_.injector.press(row->x11) ? reply(true, sentences::shortcutSent(name))
                                                      : reply(false, sentences::couldNotPrepareShortcut()));
        }
    }
    // Reached by an unknown kind, by text that is missing or not typable, and by a key that is
    // missing or has no shortcut.
    answer(reply(false, sentences::badTextOrShortcut()));
}

void AppActions::minimise(const RunningApp& app, const QString& name, Answer answer) {
    switch (s_.session.minimiseFocusedWindow(app)) {
        case DesktopSession::MinimiseOutcome::noWindow:
            return answer(reply(false, sentences::noActiveWindow(name)));
        case DesktopSession::MinimiseOutcome::refused:
            return answer(reply(false, sentences::couldNotMinimise()));
        case DesktopSession::MinimiseOutcome::minimised:
            return answer(reply(true, sentences::minimised(name)));
    }
}

// Stops at the first chunk that fails. False therefore does not mean nothing was typed: if chunk 2
// of 3 fails, chunk 1 has already gone to the injector. Text that yields no chunks is also false.
bool AppActions::typeString(const QString& text) {
    const QStringList chunks = typeChunks(text);
    if (chunks.isEmpty()) return false;
    for (const QString& chunk : chunks) {
        if (!s_.injector.type(chunk)) return false;
    }
    return true;
}

bool AppActions::pressPhrase(const char* phrase) {
    const auto row = shortcutFor(QString::fromLatin1(phrase));
    return row && s_.injector.press(row->x11);
}

// No value means the focused element can be typed into; otherwise the value is the sentence to
// answer with. The name is used only in that sentence.
std::optional<QString> AppActions::focusProblem(const RunningApp& app, const QString& name) {
    const auto element = s_.focus.focused(app.pid);
    if (!element) return sentences::clickTextField(name);
    if (isEditableRole(element->role)) return std::nullopt;
    return sentences::clickEditableField(name);
}

// False when there is no record or its field was unknown, so callers then treat the focus as an
// ordinary field.
bool AppActions::onNavigationField(const std::optional<Navigation>& record, const RunningApp& app) {
    if (!record || !record->field) return false;
    const auto element = s_.focus.focused(app.pid);
    return element && element->id == *record->field;
}

void AppActions::typeFlow(const RunningApp& app, Answer answer, const QString& name, const QString& text,
                          bool browser) {
    const auto record = navigationInUse(lastNavigation_, app.pid, nowMs());
    // The record is used once: cleared here whether or not it applied, so a second typing does not
    // wait for the same page load again.
    lastNavigation_.reset();
    if (!record) return decide(app, std::move(answer), name, text, browser, false);
    // Soon after an address load, focus may still be in the address field or nowhere useful.
    // Typing now could land in the address, so this waits up to about 3 s for the page to take
    // focus.
    if (isFrontmost(app) && (focusProblem(app, name) || onNavigationField(record, app))) {
        const auto settled = [this, app, record, name] {
            // Losing the front also ends the wait, since decide will answer lostFocus without
            // needing the remaining tries.
            return !isFrontmost(app) || (!focusProblem(app, name) && !onNavigationField(record, app));
        };
        poll(s_.scheduler, kNavigationCheck, kNavigationTries, settled,
             [this, app, record, answer = std::move(answer), name, text, browser](bool) {
                 // The field is compared again after the wait. If focus never left the address
                 // field, the text is typed there and the reply says so.
                 decide(app, answer, name, text, browser, onNavigationField(record, app));
             });
        return;
    }
    decide(app, std::move(answer), name, text, browser, onNavigationField(record, app));
}

// Types into the focused element if it is editable. onField changes only the wording of a
// successful reply, not where the text goes.
void AppActions::decide(const RunningApp& app, Answer answer, const QString& name, const QString& text, bool browser,
                        bool onField) {
    if (!isFrontmost(app)) return answer(reply(false, sentences::lostFocus()));
    const auto problem = focusProblem(app, name);
    if (!problem) {
        if (!typeString(text)) return answer(reply(false, sentences::couldNotPrepareText()));
        return answer(reply(true, onField ? sentences::typedInAddressBar() : sentences::typedIn(name)));
    }
    // Only a browser gets this fallback: the shortcut moves focus to its address bar, which can
    // take the text. If the press fails, the original focus problem is the answer.
    if (browser && pressPhrase("command l")) {
        return later(kAddressBarMs,
                     [this, app, answer = std::move(answer), name, text] { toAddressBar(app, answer, name, text); });
    }
    answer(reply(false, *problem));
}

// Checks front and focus again after the 300 ms pause. A focus problem here is final; the shortcut
// is not tried a second time.
void AppActions::toAddressBar(const RunningApp& app, Answer answer, const QString& name, const QString& text) {
    if (!isFrontmost(app)) return answer(reply(false, sentences::lostFocus()));
    if (const auto problem = focusProblem(app, name)) return answer(reply(false, *problem));
    if (!typeString(text)) return answer(reply(false, sentences::couldNotPrepareText()));
    answer(reply(true, sentences::typedInAddressBar()));
}

void AppActions::openInCurrentTab(const QString& url, const std::optional<QString>& browser, const QString& replyText,
                                  Answer answer) {
    const QString t = browser.value_or(QString()).trimmed();
    const std::vector<DesktopEntry> entries = s_.session.entries();
    std::optional<Target> target;
    // No name, only spaces, or the default browser's name in any case of letters all mean the
    // desktop's https handler. Other names go through known browsers, then built-in apps, then the
    // general search; a missing default handler does not fall through to these.
    if (t.isEmpty() || t.compare(QLatin1String(kDefaultBrowserName), Qt::CaseInsensitive) == 0) {
        if (const auto entry = s_.session.defaultApp(QStringLiteral("x-scheme-handler/https"))) {
            target = Target{*entry, browserDisplayName(entry->id).value_or(entry->name)};
        }
    } else if (const DesktopEntry* entry = installed(entries, browserIdsFor(t))) {
        target = Target{*entry, browserDisplayName(entry->id).value_or(entry->name)};
    } else if (const BuiltInApp* row = builtInApp(t.toLower()); row && installed(entries, row->desktopIds)) {
        const DesktopEntry* found = installed(entries, row->desktopIds);
        target = Target{*found, found->name};
    } else if (const auto found = findApp(s_.session, t, s_.ownPid)) {
        target = Target{found->entry, found->displayName};
    }
    if (!target) return answer(reply(false, sentences::browserNotFound()));
    // The general search can return any kind of app. Without this check the address and Return
    // would be typed into, say, a text editor.
    if (!isBrowser(target->entry.id, target->entry.mimeTypes)) {
        return answer(reply(false, sentences::notABrowser(target->name)));
    }
    stepAsideFor(target->entry);
    s_.session.open({target->entry, {}, {}}, [this, url, replyText, name = target->name,
                                              answer = std::move(answer)](std::optional<RunningApp> app) mutable {
        if (!app) return answer(reply(false, sentences::couldNotOpen(name)));
        if (inFrontOnScreen(*app)) return tabAfterFront(*app, name, url, replyText, std::move(answer));
        // Unlike openPath, a process that has ended is answered at once, because no address keys
        // may be sent without the browser in front.
        if (!s_.session.isRunning(app->pid)) return answer(reply(false, sentences::lostFocus()));
        whenFrontmost(s_.session, s_.scheduler, *app, kTabCheck, kTabTries,
                      [this, app = *app, name, url, replyText, answer](bool front) {
                          if (!front) return answer(reply(false, sentences::lostFocus()));
                          tabAfterFront(app, name, url, replyText, answer);
                      });
    });
}

void AppActions::tabAfterFront(const RunningApp& browser, const QString& name, const QString& url,
                               const QString& replyText, Answer answer) {
    const auto steps = [this, browser, name, url, replyText, answer = std::move(answer)] {
        tabSteps(browser, name, url, replyText, answer);
    };
    // A browser just launched gets 600 ms more before its first shortcut; one that was already
    // running starts at once.
    if (isFreshLaunch(browser, s_.clock)) return later(kTabFreshSettleMs, steps);
    steps();
}

void AppActions::tabSteps(const RunningApp& browser, const QString& name, const QString& url, const QString& replyText,
                          Answer answer) {
    // The steps are spread over timers, and the user can switch windows in between, so the front
    // is checked again before each group of keys.
    if (!isFrontmost(browser) || !pressPhrase("command l")) return answer(reply(false, sentences::lostFocus()));
    later(kAfterAddressKeyMs, [this, browser, name, url, replyText, answer] {
        if (!isFrontmost(browser)) return answer(reply(false, sentences::lostFocus()));
        if (!typeString(url)) return answer(reply(false, sentences::couldNotPrepareText()));
        later(kAfterAddressMs, [this, browser, name, replyText, answer] {
            if (!isFrontmost(browser)) return answer(reply(false, sentences::lostFocus()));
            // Read before Return, while focus should still be in the address field; its id is what
            // later shows whether focus has moved on.
            const auto field = s_.focus.focused(browser.pid);
            // Browsers may complete a typed address and leave the added part selected. Deleting it
            // first makes Return load what was typed: example.com, not a completed
            // example.com/page.
            pressPhrase("forward delete");
            pressPhrase("return");
            // Ignores the poll's result: running out of tries is answered as success too. The
            // record is stamped now, after the wait, so its age counts from the answer.
            const auto finish = [this, browser, name, replyText, answer, field](bool) {
                lastNavigation_ =
                    Navigation{browser.pid, nowMs(), field ? std::optional<QString>(field->id) : std::nullopt};
                engine::EncodableMap done = reply(true, replyText);
                done.set(QStringLiteral("app"), name);
                answer(done);
            };
            const auto stillOnField = [this, browser, field] {
                // Also false when the browser is no longer in front or the field could not be
                // read. Then there is nothing to wait for and the answer goes out at once.
                const auto now = s_.focus.focused(browser.pid);
                return isFrontmost(browser) && field && now && now->id == field->id;
            };
            if (!stillOnField()) return finish(false);
            poll(
                s_.scheduler, kTabCheck, kLeaveFieldTries, [stillOnField] { return !stillOnField(); }, finish);
        });
    });
}

}  // namespace zivo::host::desktop_control
