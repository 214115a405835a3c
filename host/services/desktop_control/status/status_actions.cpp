/*
 * Turns a request kind into one report or control and hands its result to the callback. Quick
 * kinds answer before `perform` returns; blocking ones run through `offMain` and come back through
 * `onMain`; volume and focus are coroutines tied to `context_`. Worker tasks hold the readers and
 * workers by reference and never touch `this`, so those two must outlive the queued work, while
 * this object may go earlier. `alive_` is read only in the tasks sent back to the main thread.
 */
#include "host/services/desktop_control/status/status_actions.h"

#include "channels/channel_values.h"
#include "host/services/desktop_control/app_lookup.h"
#include "host/services/desktop_control/rules/app_names.h"
#include "host/services/desktop_control/rules/brightness_plan.h"
#include "host/services/desktop_control/rules/built_in_apps.h"
#include "host/services/desktop_control/rules/executor_sentences.h"
#include "host/services/desktop_control/rules/status_sentences.h"
#include "host/services/desktop_control/zivo_mac_actions.h"

#include <QCoro/QCoroTask>
#include <QDir>

#include <algorithm>

namespace zivo::host::desktop_control {
namespace {

using channels::values::optionalTextField;

void deliver(const StatusActions::Answer& answer, const StatusOutcome& outcome) {
    answer(ZivoMacActions::answer(outcome.success, outcome.message));
}

// None stands both for no battery and for a battery whose values give no reading.
std::optional<BatteryReading> readingOf(const std::optional<PowerSource>& source) {
    return source ? batteryReading(*source) : std::nullopt;
}

// 8 is the length of ".desktop": "org.gnome.Maps.desktop" becomes "org.gnome.Maps". An id without
// the ending stays whole.
QString idStem(const QString& id) {
    return id.endsWith(QLatin1String(".desktop")) ? id.chopped(8) : id;
}

}  // namespace

// The flag is shared so that tasks can still read it after this object is gone.
StatusActions::StatusActions(Parts parts)
    : parts_(std::move(parts)), context_(std::make_unique<QObject>()), alive_(std::make_shared<bool>(true)) {}

// Clears the flag before the members go, so a task reaching the main thread later drops its
// answer. Must run on the main thread, where the flag is read.
StatusActions::~StatusActions() {
    *alive_ = false;
}

void StatusActions::perform(const QString& kind, const engine::EncodableMap& action, Answer answer) {
    if (kind == QLatin1String("running_apps")) return deliver(answer, runningApps());
    if (kind == QLatin1String("hide_app")) return deliver(answer, hide(action));
    if (kind == QLatin1String("battery")) {
        // Having no battery is a successful answer with its own sentence, not a failure.
        const auto text = batteryText(readingOf(parts_.readers.battery()), false);
        return deliver(answer, {true, text.value_or(QString::fromUtf8(kNoBatterySentence))});
    }
    if (kind == QLatin1String("storage") || kind == QLatin1String("network")) {
        const bool storage = kind == QLatin1String("storage");
        StatusReaders& readers = parts_.readers;
        StatusWorkers& workers = parts_.workers;
        // Captures references to locals that refer to the parts, plus a copy of the flag, so
        // nothing here depends on `this`. The lambda is mutable so that the callback can be moved
        // on to the second step.
        workers.offMain([storage, &readers, &workers, alive = alive_, answer = std::move(answer)]() mutable {
            const StatusOutcome outcome =
                storage ? storageOutcome(readers.storage()) : StatusOutcome{true, networkText(readers.network())};
            // The flag is tested here and not on the worker: on the main thread the test and the
            // destructor cannot overlap.
            workers.onMain([alive, answer = std::move(answer), outcome] {
                if (*alive) deliver(answer, outcome);
            });
        });
        return;
    }
    if (kind == QLatin1String("volume")) {
        // Gives either an accepted request or a finished refusal, which is answered without
        // touching the sound server.
        const auto request = volumeRequest(optionalTextField(action, "action"), optionalTextField(action, "level"));
        if (const auto* refused = std::get_if<StatusOutcome>(&request)) return deliver(answer, *refused);
        const VolumeRequest accepted = std::get<VolumeRequest>(request);
        // With `context_` as the receiver, the callback is not run once this object is destroyed.
        // The action is kept because the sentence depends on it.
        QCoro::connect(parts_.readers.volume(accepted), context_.get(),
                       [answer = std::move(answer), action = accepted.action](std::optional<VolumeReading> reading) {
                           deliver(answer, volumeOutcome(action, reading));
                       });
        return;
    }
    if (kind == QLatin1String("brightness")) return brightness(action, std::move(answer));
    if (kind == QLatin1String("focus")) {
        const std::optional<bool> on = focusRequest(optionalTextField(action, "on"));
        // None means the field was not understood; it must stay apart from false, which is a valid
        // request to turn Do Not Disturb off.
        if (!on) return deliver(answer, {false, QString::fromUtf8(kFocusRefusalSentence)});
        // The folder text is captured now, so the callback needs neither the readers nor `this`.
        QCoro::connect(parts_.readers.focus(*on), context_.get(),
                       [answer = std::move(answer), on = *on,
                        folder = shownFolder(parts_.readers.focusFolder(), QDir::homePath())](bool done) {
                           deliver(answer, focusOutcome(on, done, folder));
                       });
        return;
    }
    // Every kind not matched above ends here, so a new kind needs its own branch before this line.
    combined(std::move(answer));
}

StatusOutcome StatusActions::runningApps() {
    QStringList names;
    for (const RunningApp& app : parts_.session.runningApps()) {
        if (app.pid != parts_.ownPid) names.push_back(app.name);
    }
    return {true, runningAppsText(names)};
}

// Collects the running apps that fit, either by the `app` field naming a built-in app or else by
// the free `app_name`, then hides them all. One request can fit several processes, and the answer
// speaks of them as one app.
StatusOutcome StatusActions::hide(const engine::EncodableMap& action) {
    const StatusOutcome refusal{false, QStringLiteral("Tell me which app to hide.")};
    QString display;
    QString key;
    QStringList ids;
    std::vector<RunningApp> candidates;
    const std::vector<RunningApp> running = parts_.session.runningApps();
    if (const BuiltInApp* builtIn = builtInApp(optionalTextField(action, "app").value_or(QString()))) {
        display = builtIn->displayName;
        for (const RunningApp& app : running) {
            // A built-in app is matched by desktop id alone, so a running app without an entry
            // does not fit here.
            if (app.pid != parts_.ownPid && app.entry && builtIn->desktopIds.contains(app.entry->id)) {
                candidates.push_back(app);
            }
        }
    } else {
        const auto name = optionalTextField(action, "app_name");
        const auto match = name ? hideMatchKey(*name) : std::nullopt;
        if (!match) return refusal;
        display = match->display;
        key = match->key;
        // A free name equal to a built-in app's display name takes over that app's ids, so its
        // programs are found even when they run under another name.
        for (const BuiltInApp& app : apps()) {
            if (app.displayName.toLower() == key) ids = app.desktopIds;
        }
        // The wider lookup is made only when the built-in list gave no ids.
        if (ids.isEmpty()) {
            if (const auto found = findApp(parts_.session, match->display, parts_.ownPid)) ids = {found->entry.id};
        }
        for (const RunningApp& app : running) {
            if (app.pid == parts_.ownPid) continue;
            // For the key "maps", an app named "Maps" fits by name and "maps.desktop" by its id.
            // "org.gnome.Maps.desktop" has the stem "org.gnome.maps", so by id it fits only when
            // `ids` lists it.
            const bool named = app.name.toLower() == key;
            const bool byId = app.entry && (idStem(app.entry->id).toLower() == key || ids.contains(app.entry->id));
            if (named || byId) candidates.push_back(app);
        }
    }
    if (candidates.empty()) return {false, display + QStringLiteral(" isn’t running.")};
    // The answer uses the running app's own name where it has one, in place of the name asked for.
    if (!candidates.front().name.isEmpty()) display = candidates.front().name;
    // Only when all are hidden is there nothing to do; `candidates` is not empty here, which
    // `front` above needs too.
    if (std::all_of(candidates.begin(), candidates.end(), [](const RunningApp& app) { return app.hidden; })) {
        return {true, display + QStringLiteral(" is already hidden.")};
    }
    bool hidden = false;
    // The call stands left of `||` so that it runs for each candidate; the other way round, the
    // first success would skip the rest. One success is enough for a good answer.
    for (const RunningApp& app : candidates) hidden = parts_.session.hide(app) || hidden;
    if (hidden) return {true, QStringLiteral("Hid ") + display + u'.'};
    return {false, QStringLiteral("The system couldn’t hide ") + display + u'.'};
}

void StatusActions::brightness(const engine::EncodableMap& action, Answer answer) {
    // An unset callback counts as not allowed; calling an empty function would throw.
    const auto plan = brightnessPlan(optionalTextField(action, "direction"), optionalTextField(action, "steps"),
                                     parts_.keyboardControlAllowed && parts_.keyboardControlAllowed());
    if (const auto* refused = std::get_if<QString>(&plan)) return deliver(answer, {false, *refused});
    // The backlight is read only after the request is accepted, so a refusal takes precedence over
    // a missing device.
    const auto device = parts_.readers.backlight();
    if (!device) return deliver(answer, {false, QString::fromUtf8(kBrightnessUnavailableSentence)});
    const BrightnessPlan& accepted = std::get<BrightnessPlan>(plan);
    const long long target = brightnessTarget(device->brightness, device->max, accepted.up, accepted.steps);
    StatusReaders& readers = parts_.readers;
    StatusWorkers& workers = parts_.workers;
    // `accepted` points into the local `plan`, so the worker gets copies of the device, the target
    // and the direction.
    workers.offMain([&readers, &workers, device = *device, target, up = accepted.up, alive = alive_,
                     answer = std::move(answer)]() mutable {
        // The write goes ahead even if this object has gone meanwhile; only the answer is dropped.
        const bool written = readers.setBrightness(device, target);
        const StatusOutcome outcome =
            !written ? StatusOutcome{false, QStringLiteral("The system couldn’t change the brightness.")}
            : up     ? StatusOutcome{true, QStringLiteral("Brightness up.")}
                     : StatusOutcome{true, QStringLiteral("Brightness down.")};
        workers.onMain([alive, answer = std::move(answer), outcome] {
            if (*alive) deliver(answer, outcome);
        });
    });
}

// Works in three stages: battery, storage and network on a worker, then the volume coroutine
// started on the main thread, then the joined answer once the volume is in.
void StatusActions::combined(Answer answer) {
    StatusReaders& readers = parts_.readers;
    StatusWorkers& workers = parts_.workers;
    QObject* context = context_.get();
    workers.offMain([&readers, &workers, context, alive = alive_, answer = std::move(answer)]() mutable {
        auto battery = batteryText(readingOf(readers.battery()), true);
        auto storage = readers.storage();
        QString network = networkText(readers.network());
        workers.onMain([&readers, context, alive, answer = std::move(answer), battery = std::move(battery), storage,
                        network = std::move(network)]() mutable {
            // Must come before `context` is used: the raw pointer is valid only while this object
            // lives. From then on the context itself ends the callback.
            if (!*alive) return;
            QCoro::connect(
                readers.volume({QStringLiteral("get"), std::nullopt}), context,
                [answer = std::move(answer), battery, storage, network](std::optional<VolumeReading> volume) {
                    // The status counts as a success even when some parts are none;
                    // `combinedStatus` receives them as they are.
                    deliver(answer, {true, combinedStatus(volume, battery, storage, network)});
                });
        });
    });
}

}  // namespace zivo::host::desktop_control
