/*
 * Puts the window behind another application and restores its level when the step-aside state says
 * the wait is over. That state is fed by four sources: this application becoming active, a change
 * of the frontmost one, the end of a watched process and a poll each second. Each source hands the
 * resulting decision to `decide`, which does the clean-up for them all. `start` must run before
 * `begin`, because `begin` calls one of the links.
 */
#include "host/services/window/window_step_aside.h"

#include "host/defaults/host_log.h"

#include <QGuiApplication>
#include <QPointer>

#include <chrono>

namespace zivo::host {

namespace {

constexpr std::chrono::seconds stepAsideInterval{1};

}  // namespace

WindowStepAside::WindowStepAside(PartsWindow& window, const WindowPartServices& services)
    : window_(window), services_(services) {}

void WindowStepAside::start(Links links) {
    // Stored before `started_` lets `front_` through to `begin`: calling an empty std::function
    // throws.
    links_ = std::move(links);
    started_ = true;
    // The level rule depends on whether the host is the active application;
    // coming back to it may also end a step-aside.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            decide(stepAside_.frontmost(std::nullopt, true, services_.uptime()));
        }
        window_.applyLevelRule();
    });
    panels::AppWatcher* apps = services_.system.apps;
    connect(apps, &panels::AppWatcher::activeAppChanged, this, &WindowStepAside::frontmostChanged);
    connect(apps, &panels::AppWatcher::appTerminated, this, &WindowStepAside::appTerminated);
}

void WindowStepAside::frontmostChanged() {
    panels::AppWatcher* apps = services_.system.apps;
    const auto pid = apps->frontmostPid();
    if (!pid) {
        return;
    }
    const bool isHost = *pid == services_.system.ownPid;
    // The host passes no identifier and is told apart by `isHost` alone, since another program's
    // identifier may be missing too.
    const auto identifier = isHost ? std::nullopt : apps->appIdentifier(*pid);
    if (stepAside_.active && !isHost) {
        // An application that ends while the windows are aside may be the target.
        watchedApps_[*pid] = identifier;
        apps->watchTermination(*pid);
    }
    decide(stepAside_.frontmost(identifier, isHost, services_.uptime()));
}

void WindowStepAside::appTerminated(std::int64_t pid) {
    const auto it = watchedApps_.find(pid);
    if (it == watchedApps_.end()) {
        return;
    }
    // Copied before the erase invalidates the iterator. The signal brings only a pid, so the
    // identifier is the one noted when that process was in front.
    const auto identifier = it->second;
    watchedApps_.erase(it);
    decide(stepAside_.terminated(identifier));
}

void WindowStepAside::begin(const std::optional<QString>& target, const std::optional<QString>& permission) {
    // Read before the level rule runs again, as the log line reports the level the window had.
    const bool wasFloating = window_.level() == WindowLevel::Floating;
    stepAside_.begin(target, permission, services_.uptime());
    qCInfo(zivoWindowLog, "Zivo steps aside for %s (permission %s); window was %s",
           target ? qUtf8Printable(*target) : "?", permission ? qUtf8Printable(*permission) : "-",
           wasFloating ? "floating" : "normal");
    window_.applyLevelRule();
    if (window_.widget().isVisible()) {
        window_.widget().lower();
    }
    links_.setSteppingAside(true);
    QPointer<WindowStepAside> self(this);
    timer_ = std::make_unique<platform::RepeatingTimer>(*services_.timers, stepAsideInterval, [self] {
        if (self) {
            self->poll();
        }
    });
}

void WindowStepAside::poll() {
    decide(stepAside_.giveUp(services_.uptime()));
    // Checked after the give-up decision, so a step-aside which that has just ended asks for no
    // permission.
    if (stepAside_.active && stepAside_.permission) {
        decide(stepAside_.permissionAnswer(links_.permissionGranted(*stepAside_.permission)));
    }
}

void WindowStepAside::decide(ZivoStepAside::Decision decision) {
    if (decision == ZivoStepAside::Decision::stay) {
        return;
    }
    timer_.reset();
    watchedApps_.clear();
    // Applied before the log line, which reads the new level back.
    window_.applyLevelRule();
    links_.setSteppingAside(false);
    qCInfo(zivoWindowLog, "Zivo floats again (%s); level %s",
           decision == ZivoStepAside::Decision::permissionGranted ? "permission granted" : "back",
           window_.level() == WindowLevel::Floating ? "floating" : "normal");
    if (decision == ZivoStepAside::Decision::permissionGranted) {
        window_.present();
    }
}

}  // namespace zivo::host
