#pragma once

#include "engine/encodable_value.h"
#include "host/services/desktop_control/desktop_session.h"
#include "host/services/desktop_control/focus_reader.h"
#include "host/services/desktop_control/input_injector.h"
#include "host/services/desktop_control/rules/typing_rules.h"
#include "platform/timers/clock.h"
#include "platform/timers/scheduler.h"

#include <QString>

#include <functional>
#include <optional>

namespace zivo::host::desktop_control {

// The host's defaults key of the user's opt-in "Allow Zivo to type and press
// keys in other apps"; X has no permission of its own for made-up input, so
// nothing is typed, pressed or minimised without it.
inline constexpr const char* kKeyboardControlKey = "allowKeyboardControl";

// The six app kinds (open, quit, minimise, type, key presses) and loading a
// page in the browser tab in use. An app is found, asked to quit, or brought
// forward (opened when needed) and, once it is in front and settled, acted
// on. Every wait is on the scheduler; every call ends in exactly one answer.
// The session, injector, focus reader and scheduler must outlive it, and
// it must outlive the scheduler's pending work.
class AppActions {
public:
    using Answer = std::function<void(engine::EncodableMap)>;

    struct Seams {
        DesktopSession& session;
        InputInjector& injector;
        FocusReader& focus;
        platform::Scheduler& scheduler;
        const platform::Clock& clock;
        // Whether the user allowed typing and key presses in other apps.
        std::function<bool()> keyboardControlAllowed;
        // Steps the host's windows aside for the app about to come forward,
        // known by the file name of the program its process runs (before it
        // runs, its entry's Exec= program).
        std::function<void(const std::optional<QString>& program)> stepAside;
        // This process: never a target, never quit.
        std::int64_t ownPid = 0;
        // The file name of this program.
        QString ownProgram;
    };

    explicit AppActions(Seams seams) : s_(std::move(seams)) {}

    // The carrier of the app kinds: `action` the action's texts.
    void perform(const QString& kind, const engine::EncodableMap& action, Answer answer);

    // Acts on the app in front for minimize_app, type_text, shortcut and
    // browser_shortcut (`actOnFrontmostApp`) and answers.
    void actOnFrontmostApp(const RunningApp& app, Answer answer, const QString& kind, const QString& name,
                           const engine::EncodableMap& params, const DesktopEntry& entry);

    // Loads `url` (already checked) in the browser's tab in use: the browser
    // `browser` names (blank: the default one) comes forward, its address bar
    // takes the address and Return, and `reply` is the answer.
    void openInCurrentTab(const QString& url, const std::optional<QString>& browser, const QString& reply,
                          Answer answer);

    // The last page loaded in a tab in use, until the next typing reads it.
    const std::optional<Navigation>& lastNavigation() const { return lastNavigation_; }

private:
    struct Target {
        DesktopEntry entry;
        QString name;
    };

    std::optional<Target> findTarget(const engine::EncodableMap& action);
    void quit(const Target& target, Answer answer);
    void openPath(const QString& kind, const Target& target, const engine::EncodableMap& action, Answer answer);
    void frontPath(const RunningApp& front, const QString& kind, const Target& target,
                   const engine::EncodableMap& action, Answer answer);
    void minimise(const RunningApp& app, const QString& name, Answer answer);
    void typeFlow(const RunningApp& app, Answer answer, const QString& name, const QString& text, bool browser);
    void decide(const RunningApp& app, Answer answer, const QString& name, const QString& text, bool browser,
                bool onField);
    void toAddressBar(const RunningApp& app, Answer answer, const QString& name, const QString& text);
    bool typeString(const QString& text);
    bool pressPhrase(const char* phrase);
    std::optional<QString> focusProblem(const RunningApp& app, const QString& name);
    bool onNavigationField(const std::optional<Navigation>& record, const RunningApp& app);
    bool isFrontmost(const RunningApp& app);
    bool inFrontOnScreen(const RunningApp& app);
    bool isRunningInstance(const DesktopEntry& entry, const RunningApp& app) const;
    // Steps the host aside for the entry's app; whether it already runs.
    bool stepAsideFor(const DesktopEntry& entry);
    std::int64_t nowMs() const;
    void later(std::int64_t ms, std::function<void()> work);
    void tabAfterFront(const RunningApp& browser, const QString& name, const QString& url, const QString& reply,
                       Answer answer);
    void tabSteps(const RunningApp& browser, const QString& name, const QString& url, const QString& reply,
                  Answer answer);

    Seams s_;
    std::optional<Navigation> lastNavigation_;
};

}  // namespace zivo::host::desktop_control
