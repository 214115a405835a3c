#pragma once

#include "host/front/zivo_front.h"
#include "host/services/window/rules/step_aside.h"
#include "host/services/window/window_parts.h"
#include "platform/timers/repeating_timer.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zivo::host {

// The main window making way for another application, a part of the main
// window: what the `ZivoFront` it makes for the host services reaches. It
// lowers the window and lets the strip down to the normal level until the app
// in front is this program again, the app it waited for ends, the permission
// it waited for is granted (the window then comes forward) or it gives up.
class WindowStepAside : public QObject {
    Q_OBJECT
public:
    // What it tells and asks the other host services.
    struct Links {
        // The strip stays at the normal level while the window is aside.
        std::function<void(bool stepping)> setSteppingAside;
        // The permission service's quick answer; none when it cannot tell.
        std::function<std::optional<bool>(const QString& permission)> permissionGranted;
    };

    WindowStepAside(PartsWindow& window, const WindowPartServices& services);
    WindowStepAside(const WindowStepAside&) = delete;
    WindowStepAside& operator=(const WindowStepAside&) = delete;

    // The link the host services yield through; a yield does nothing until
    // `start`.
    const ZivoFront& front() const { return front_; }
    // Follows the apps and answers the yields; what `links` reach must
    // outlive it.
    void start(Links links);
    void begin(const std::optional<QString>& target, const std::optional<QString>& permission);
    void poll();
    const ZivoStepAside& state() const { return stepAside_; }

private:
    void frontmostChanged();
    void appTerminated(std::int64_t pid);
    void decide(ZivoStepAside::Decision decision);

    PartsWindow& window_;
    const WindowPartServices& services_;
    Links links_;
    bool started_ = false;
    ZivoStepAside stepAside_;
    std::unique_ptr<platform::RepeatingTimer> timer_;
    // The programs of the processes whose end the step-aside waits for.
    std::map<std::int64_t, std::optional<QString>> watchedApps_;
    ZivoFront front_{*this, [this](const std::optional<QString>& target, const std::optional<QString>& permission) {
                         if (started_) {
                             begin(target, permission);
                         }
                     }};
};

}  // namespace zivo::host
