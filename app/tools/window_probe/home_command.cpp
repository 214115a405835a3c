// `home`: the whole home window rendered offscreen at a room, optionally
// after typing requests into the command field.
#include "app/assistant/buddy_presence_link.h"
#include "app/assistant/testing/home_model_seed.h"
#include "app/base/background_task.h"
#include "app/buddy_stage/buddy_presence.h"
#include "app/home/testing/workspace_model_seed.h"
#include "app/home/views/command_panel.h"
#include "app/home/views/home_session.h"
#include "app/home/views/home_workspace.h"
#include "app/home/views/organic_binding.h"
#include "app/home/views/room_pill_bar.h"
#include "app/home/views/workspace_widgets.h"
#include "app/supervision/backend_manager.h"
#include "app/supervision/views/backend_settings.h"
#include "app/tools/probe/probe_command.h"
#include "app/tools/probe/scripted_host.h"
#include "app/tools/window_probe/window_probe_values.h"
#include "app/ui/zivo_theme.h"
#include "app/window/organic_window_view.h"
#include "app/window/window_bridge.h"
#include "channels/bluetooth_channel.h"
#include "channels/desktop_control_channel.h"
#include "channels/native_channel.h"
#include "channels/permissions_channel.h"
#include "channels/voice_channel.h"
#include "channels/window_channel.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"

#include "app/reminders/testing/in_memory_reminders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

#include <map>

namespace zivo::probe {
namespace {

// The reminders, cloud voice and preferences of the run: none stored.
class ProbeWorld final : public assistant::CloudVoiceChoice, public assistant::Preferences {
public:
    // An empty string stands for no stored choice, here and for the gender.
    QString voiceChoice() const override { return {}; }
    QString gender() const override { return {}; }
    std::optional<bool> boolValue(const QString& key) const override {
        const auto it = prefs.find(key);
        return it == prefs.end() ? std::nullopt : std::optional(it->second);
    }
    QCoro::Task<void> setBool(QString key, bool value) override {
        prefs[key] = value;
        co_return;
    }
    std::optional<QString> textValue(const QString&) const override { return std::nullopt; }
    QCoro::Task<void> setText(QString, QString) override { co_return; }
    // Written by setBool and read by boolValue, so a flag set during the run is seen later in the
    // same run and is gone when the process ends.
    std::map<QString, bool> prefs;
};

// Three outcomes: an option that was not given yields the absent value, readable JSON yields
// itself, and malformed text yields nullopt. The caller still has to check the type, since a list
// or a number parses just as well as an object.
std::optional<Json> jsonOption(const ProbeArgs& args, const char* name, Json absent = Json::object()) {
    const auto text = args.option(QString::fromLatin1(name));
    if (!text) return absent;
    Json value = Json::parse(text->toStdString(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// The window's host: a screen whose visible area fits the canvas, so the
// workspace takes the canvas's size, and a canvas that never has to move.
void installWindowHost(engine::MethodChannel& channel, QSizeF canvas) {
    namespace win = channels::window;
    // The canvas is captured by value because the handler is called long after this function has
    // returned.
    channel.setMethodCallHandler(
        [canvas](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
            if (call.method == QLatin1String(win::host_method::kWindowInfo)) {
                // The visible area is reported 48 larger each way, so a canvas of 1100 by 760 is
                // announced as 1148 by 808. The frame test shows the matching subtraction, where a
                // visible width of 1000 leaves a workspace of 952.
                result->success(encodableFromJson(Json{{win::key::kVisibleWidth, canvas.width() + 48},
                                                       {win::key::kVisibleHeight, canvas.height() + 48}}));
            } else if (call.method == QLatin1String(win::host_method::kSetCanvasSize)) {
                result->success(encodableFromJson(Json{{win::key::kDx, 0}, {win::key::kDy, 0}}));
            } else {
                // Every other call is answered too, with no value, so that a caller awaiting the
                // result is not left hanging.
                result->success();
            }
        });
}

// Runs the event loop until the model is no longer busy or the limit passes. It returns at once if
// busy is not yet set, so the work must have raised it before this call. A timeout is not
// reported: the run goes on with whatever state there is.
void waitWhileBusy(const assistant::HomeModel& home, int limitMs) {
    QElapsedTimer waited;
    waited.start();
    while (home.state().busy && waited.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A host whose sound server keeps the microphone from Zivo, so the gate
// holds while hands-free listening is on.
const Json kGatedStatus = Json{
    {"status",
     {{"microphone", "denied"}, {"speech", "granted"}, {"accessibility", "granted"}, {"notifications", "granted"}}}};

// The session is held by reference across the await, so it has to outlive the task.
QCoro::Task<void> startGate(home::HomeSession& session) {
    const bool gated = co_await session.permissions().start(true, QString());
    session.model().setGated(gated);
}

// Runs several rounds because handling one event can post others, such as a layout after a room
// change. Each round is given at most 10 ms, so this suits follow-up work already queued and not a
// wait for a backend.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Lays the --state object over both models. A key that is missing leaves the loaded value alone,
// and so does a wrong type where a type is checked. Each model is seeded in one call, so its
// fields change together.
void applyState(home::HomeSession& session, const Json& in) {
    assistant::HomeModelSeed::seed(session.homeModel(), [&](assistant::HomeState& s) {
        // Anything but a JSON boolean is ignored: with "muted": 1 the field keeps its value.
        const auto flag = [&](const char* key, bool& field) {
            if (in.contains(key) && in[key].is_boolean()) field = in[key].get<bool>();
        };
        flag("voiceOn", s.voiceOn);
        flag("muted", s.muted);
        flag("speakReplies", s.speakReplies);
        flag("busy", s.busy);
        flag("online", s.online);
        if (in.contains("mode") && in["mode"].is_string()) s.mode = json::toQString(in["mode"]);
        // This and the four fields after it are stored as raw JSON with no type check, so a null
        // or an odd shape reaches the views exactly as given. That makes it possible to picture
        // unusual backend answers.
        if (in.contains("aiStatus")) s.aiStatus = in["aiStatus"];
        if (in.contains("loginItem")) s.loginItem = in["loginItem"];
        if (in.contains("notes")) s.notes = in["notes"];
        if (in.contains("devices")) s.devices = in["devices"];
        if (in.contains("connections")) s.connections = in["connections"];
        if (in.contains("contextApp") && in["contextApp"].is_string()) s.contextApp = json::toQString(in["contextApp"]);
        if (in.contains("transcript") && in["transcript"].is_string()) s.transcript = json::toQString(in["transcript"]);
        if (in.contains("voiceStatus") && in["voiceStatus"].is_string())
            s.voiceStatus = json::toQString(in["voiceStatus"]);
        // A list replaces the loaded conversation instead of adding to it, and an empty list
        // clears it. Entries that are not objects are skipped, and a missing "who" or "text"
        // becomes an empty string.
        if (in.contains("messages") && in["messages"].is_array()) {
            s.messages.clear();
            for (const Json& m : in["messages"]) {
                if (!m.is_object()) continue;
                assistant::ChatEntry entry{json::toQString(m.value("who", Json(""))),
                                           json::toQString(m.value("text", Json(""))), std::nullopt};
                if (m.contains("agents") && m["agents"].is_string()) entry.agents = json::toQString(m["agents"]);
                assistant::addMessage(s.messages, std::move(entry));
            }
        }
    });
    home::WorkspaceModelSeed::seed(session.model(), [&](home::WorkspaceState& s) {
        if (in.contains("bluetooth")) s.bluetooth = in["bluetooth"];
        // Only a JSON integer counts: 3 is taken, while 3.0 parses as a floating-point number and
        // is ignored.
        if (in.contains("openReminders") && in["openReminders"].is_number_integer())
            s.openReminders = in["openReminders"].get<int>();
        if (in.contains("addingDevice") && in["addingDevice"].is_boolean())
            s.addingDevice = in["addingDevice"].get<bool>();
        if (in.contains("memoryEnabled") && in["memoryEnabled"].is_boolean())
            s.memoryEnabled = in["memoryEnabled"].get<bool>();
        if (in.contains("memoryCapturing") && in["memoryCapturing"].is_boolean())
            s.memoryCapturing = in["memoryCapturing"].get<bool>();
    });
}

// The keys card as a user would use it: `type-openai=KEY`,
// `type-elevenlabs=KEY` and `save`, each waited for.
std::optional<QString> useKeysCard(QWidget& card, const QStringList& actions) {
    // Actions run in the order given and stop at the first unknown one, whose message is returned.
    // What the earlier ones did stays done. An empty list returns nullopt and leaves the card
    // untouched.
    for (const QString& action : actions) {
        if (action.startsWith(QStringLiteral("type-"))) {
            // The field's object name comes from the action: "type-openai=KEY" is cut at the first
            // equals sign to "type-openai", then to "openai", which looks up "openaiField".
            auto* field = card.findChild<QLineEdit*>(action.section(u'=', 0, 0).mid(5) + QStringLiteral("Field"));
            if (!field) return QStringLiteral("unknown action: %1").arg(action);
            // Takes everything after the first equals sign, so a key that contains one survives:
            // "type-openai=a=b" types "a=b".
            field->setText(action.section(u'=', 1));
        } else if (action == u"save") {
            card.findChild<QPushButton*>(QStringLiteral("saveKeys"))->click();
        } else {
            return QStringLiteral("unknown action: %1").arg(action);
        }
        QElapsedTimer waited;
        waited.start();
        const auto* busy = card.findChild<QProgressBar*>();
        // A visible progress bar means the card is still working. isHidden asks about the bar's
        // own setting, whereas isVisible would also be false whenever a parent is not shown and
        // would end the wait early. After 60 seconds the next action runs anyway.
        while (busy && !busy->isHidden() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return std::nullopt;
}

Json keysCardJson(const QWidget* card) {
    // A card that has been deleted is reported as null, which differs from a card that exists with
    // "shown" false.
    if (!card) return Json();
    const auto* message = card->findChild<QLabel*>(QStringLiteral("message"));
    return Json{{"shown", card->isVisible()},
                {"message",
                 message && !message->isHidden() ? json::fromQString(message->property("plain").toString()) : Json()}};
}

// Checks the options, then builds the window from the outside in: scripted host channels, bridge,
// view, stored data, session. Only then does it load from the backend, lay the requested state on
// top, type the requests, open the room, work the keys card, and draw. That order matters, because
// each later step changes what an earlier one left. Locals are destroyed in reverse, so the
// session goes before the view, bridge, timers and messenger declared ahead of it.
int runHome(const ProbeArgs& args) {
    const auto base = args.option(QStringLiteral("--base"));
    const auto out = args.option(QStringLiteral("--out"));
    const auto canvasText = args.option(QStringLiteral("--canvas"));
    // The default size applies only when --canvas is absent. Text that cannot be read gives an
    // empty optional, which the range check below refuses.
    const auto canvas = canvasText ? parseSize(*canvasText) : std::optional(QSizeF(1100, 760));
    const auto state = jsonOption(args, "--state");
    const auto hostScript = jsonOption(args, "--host");
    const auto reminderList = jsonOption(args, "--reminders", Json::array());
    const auto scaleText = args.option(QStringLiteral("--scale"));
    bool scaleRead = true;
    const double scale = scaleText ? scaleText->toDouble(&scaleRead) : 1.0;
    if (!base || !out || !args.positional.isEmpty())
        return fail(QStringLiteral(
            "usage: window-probe home --base URL --out FILE.png [--room ID] [--canvas W,H] [--scale S] [--dark] "
            "[--gated] [--state STATE-JSON] [--host HOST-JSON] [--reminders LIST-JSON] [--type TEXT]... [--keys] "
            "[--keys-do ACTION]..."));
    // Written as a negated range so that NaN is refused too, since both comparisons are false for
    // it.
    if (!scaleRead || !(scale >= 1 && scale <= 4)) return fail(QStringLiteral("--scale must be within 1..4"));
    if (!reminderList || !reminderList->is_array()) return fail(QStringLiteral("--reminders must be a JSON list"));
    const QUrl baseUrl(*base);
    if (!baseUrl.isValid() || baseUrl.scheme() != u"http" ||
        (baseUrl.host() != u"127.0.0.1" && baseUrl.host() != u"localhost") || baseUrl.port() <= 0 ||
        !(baseUrl.path().isEmpty() || baseUrl.path() == u"/"))
        return fail(QStringLiteral("--base must be http://127.0.0.1:PORT or http://localhost:PORT"));
    if (!canvas || canvas->width() < 1 || canvas->height() < 1 || canvas->width() > 4096 || canvas->height() > 4096)
        return fail(QStringLiteral("--canvas must be W,H within 1..4096"));
    if (!state || !state->is_object()) return fail(QStringLiteral("--state must be a JSON object"));
    if (!hostScript || !hostScript->is_object()) return fail(QStringLiteral("--host must be a JSON object"));
    // Comes after the plain argument checks, so a usage error needs no application, and before the
    // first widget, which Qt does not allow without one.
    ensureWidgetsApp();

    const bool dark = args.flag(QStringLiteral("--dark"));
    // Joins the two sides in one process: the channels below answer on the host end, while the
    // bridge and the session talk on the app end. The handlers are installed before the bridge
    // exists, so its first call already finds an answer.
    engine::BinaryMessenger messenger;
    engine::MethodChannel hostChannel(messenger.hostEnd(), QString::fromLatin1(channels::voice::kName));
    probe::scriptHost(hostChannel, *hostScript, probe::HostEcho::Silent);
    engine::MethodChannel desktopControlChannel(messenger.hostEnd(),
                                                QString::fromLatin1(channels::desktop_control::kName));
    probe::scriptHost(desktopControlChannel, *hostScript, probe::HostEcho::Silent);
    engine::MethodChannel nativeChannel(messenger.hostEnd(), QString::fromLatin1(channels::native::kName));
    probe::scriptHost(nativeChannel, *hostScript, probe::HostEcho::Silent);
    engine::MethodChannel bluetoothChannel(messenger.hostEnd(), QString::fromLatin1(channels::bluetooth::kName));
    probe::scriptHost(bluetoothChannel, *hostScript, probe::HostEcho::Silent);
    engine::MethodChannel permissionChannel(messenger.hostEnd(), QString::fromLatin1(channels::permissions::kName));
    // Takes the fixed status and not the --host script, so what --host says about permissions has
    // no effect on this channel.
    probe::scriptHost(permissionChannel, kGatedStatus, probe::HostEcho::Silent);
    engine::MethodChannel windowChannel(messenger.hostEnd(), QString::fromLatin1(channels::window::kName));
    installWindowHost(windowChannel, *canvas);
    platform::QtTimerSource timers;
    window::WindowBridge bridge(messenger.appEnd(), timers);
    auto* host = new QWidget;
    window::OrganicWindowView view(bridge, host);
    // Lets show() run the usual polish and layout without putting a window on the screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setPalette(ui::ZivoTheme::forDark(dark).glassPalette());
    view.setStyleSheet(ui::ZivoTheme::forDark(dark).glassStyleSheet());
    view.setAppearance(dark, true);
    view.resize(canvas->toSize());

    ProbeWorld world;
    assistant::BuddyPresenceLink presence{buddy_stage::BuddyPresence::instance()};
    // One moment serves both as the reminders' fixed clock and as the reference for parsing, so a
    // time read as relative to now means the same to both and does not drift during the run.
    const LocalDateTime now = SystemClock().now();
    zivo::testing::InMemoryReminders reminders{std::make_shared<FixedClock>(now)};
    QList<reminders::Reminder> seeded;
    for (const Json& item : *reminderList) {
        QString why;
        // The first entry that cannot be read ends the run with its reason, before any reminder is
        // stored.
        auto reminder = reminders::Reminder::fromJson(item, now, LocalZone::system(), &why);
        if (!reminder) return fail(QStringLiteral("--reminders: ") + why);
        seeded.append(*reminder);
    }
    if (!seeded.isEmpty()) {
        bool seededAll = false;
        // The coroutine gets everything as parameters and captures nothing, because the closure is
        // a temporary that is gone after this statement while the task may still be suspended. The
        // list is moved along by value; the store and the flag are locals that outlive the loop
        // waiting on the flag.
        auto seeding = [](zivo::testing::InMemoryReminders& r, QList<reminders::Reminder> l,
                          bool& done) -> QCoro::Task<void> {
            co_await r.seed(std::move(l));
            done = true;
        }(reminders, seeded, seededAll);
        while (!seededAll) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // The world is passed twice, once as the cloud voice choice and once as the preferences.
    home::HomeSession session(
        home::HomeSession::Inputs{
            messenger.appEnd(), reminders.services(), world, presence, world, &bridge, baseUrl, {}, {}},
        host);
    home::bindOrganicWindow(view, session.model());
    const QStringList keysActions = args.values(QStringLiteral("--keys-do"));
    // Any --keys-do implies --keys, so the card is there to act on.
    const bool keys = args.flag(QStringLiteral("--keys")) || !keysActions.isEmpty();
    if (keys) {
        // This user's folders (HOME and the XDG variables) hold the key file.
        const auto address = supervision::backendAddressFor(baseUrl.toString(QUrl::StripTrailingSlash));
        // The address is either a parsed backend address or a text saying why it was refused, and
        // that text becomes the command's error.
        if (const auto* refused = std::get_if<QString>(&address)) return fail(*refused);
        const auto manager = supervision::BackendManager::forThisUser(std::get<supervision::BackendAddress>(address));
        // Set before the view is shown and before the voice room is opened. The session calls this
        // factory with its own change callback, which the card keeps; the manager is captured by
        // value and so stays available after this block ends.
        session.view()->setKeysCard([manager](std::function<void()> onChanged) -> QWidget* {
            auto* card = new supervision::BackendSettings(manager, std::move(onChanged));
            // The name by which the card is found again once its section is open.
            card->setObjectName(QStringLiteral("keys-card"));
            return card;
        });
    }
    view.show();
    // The load runs as a background task that advances only while events are processed, which the
    // wait on the next line does for up to ten seconds.
    runInBackground(session.model().load(), QStringLiteral("home window load"));
    waitWhileBusy(session.homeModel(), 10000);
    // Seeded after the load, otherwise the backend's answers would replace the requested values.
    applyState(session, *state);
    // Captures the session by reference and lifts the gate when called.
    session.showPermissionChecklist([&session] { session.model().setGated(false); });
    if (args.flag(QStringLiteral("--gated"))) {
        runInBackground(startGate(session), QStringLiteral("permission gate"));
        QElapsedTimer waited;
        waited.start();
        // Waits for the gate to appear, for at most five seconds; if it does not, the picture is
        // taken without it. The microphone is denied in the fixed status, which is what makes the
        // start report a gate.
        while (!session.model().state().gated && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Puts the window straight at its open end instead of playing the opening. A window left at 0
    // would give an empty picture, as the render command's test shows.
    view.state().jumpOpenTo(1);
    view.state().tick(0.5);
    settle();

    for (const QString& text : args.values(QStringLiteral("--type"))) {
        // Each text starts from the home room, and the panel is looked up again every time, so no
        // pointer is kept across a room change or a reply.
        session.model().openRoom(QStringLiteral("home"));
        settle();
        home::CommandPanel* panel = session.view()->commandPanel();
        if (!panel) return fail(QStringLiteral("the command field is not shown"));
        QLineEdit* field = panel->field();
        field->setFocus();
        field->setText(text);
        // Sends a real Return key press, so the request takes the same way through the field as a
        // user's. sendEvent delivers it before returning, which is why an event on the stack will
        // do.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(field, &press);
        // The next text is typed only after this reply has come or a minute has passed, so the
        // requests do not overlap within that time.
        waitWhileBusy(session.homeModel(), 60000);
        settle();
    }
    // Applied after the typing, which ends in the home room or wherever a reply led. With --keys
    // the voice room opened below has the last word.
    if (const auto room = args.option(QStringLiteral("--room"))) session.model().openRoom(*room);
    // Becomes null by itself if the card is deleted, so the report at the end does not read a dead
    // widget.
    QPointer<QWidget> keysCard;
    if (keys) {
        session.model().openRoom(QStringLiteral("voice"));
        settle();
        auto* section = session.view()->findChild<home::Collapsible*>(QStringLiteral("keys-section"));
        if (!section) return fail(QStringLiteral("the voice room shows no keys section"));
        // The card is looked for only after the section has been opened and events have run.
        section->setOpen(true);
        settle();
        keysCard = section->findChild<QWidget*>(QStringLiteral("keys-card"));
        if (!keysCard) return fail(QStringLiteral("the keys section shows no card"));
        if (const auto refused = useKeysCard(*keysCard, keysActions)) return fail(*refused);
        // The card's change callback: the data and the AI status again.
        waitWhileBusy(session.homeModel(), 10000);
        settle();
        // Down to the card, as a user scrolls to it.
        for (QWidget* parent = keysCard->parentWidget(); parent; parent = parent->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(parent)) {
                // Scrolls only the nearest enclosing scroll area, with a margin of 40 above and
                // below and none at the sides.
                area->ensureWidgetVisible(keysCard, 0, 40);
                break;
            }
        }
    }
    // Steps the window once more, because the room may have changed since the first step.
    view.state().tick(0.5);
    // Long enough for the room bar to bring the selected pill into view.
    QElapsedTimer revealing;
    revealing.start();
    while (revealing.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    // At a scale above 1 the picture is what a screen of that scale shows:
    // every point drawn as that many pixels on a side.
    QImage image((QSizeF(*canvas) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Painting stays in window points while the image holds more pixels: 1100 by 760 at scale 2 is
    // an image of 2200 by 1520.
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, so whatever the window leaves undrawn must be cleared
    // first.
    image.fill(Qt::transparent);
    // Leaving out DrawWindowBackground keeps Qt from filling the view's rectangle, so the area
    // outside the organic shape stays transparent.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    auto answer = savePng(image, *out);
    if (!answer) return fail(QStringLiteral("could not write ") + *out);
    Json messages = Json::array();
    for (const assistant::ChatEntry& entry : session.homeModel().state().messages) messages.push_back(entry.toJson());
    // The bar can be missing, or present without a mode; both are printed as a null "barMode".
    const home::RoomPillBar* bar = session.view()->roomBar();
    (*answer)["room"] = json::fromQString(session.model().state().room);
    (*answer)["barMode"] = bar && bar->mode() ? Json(home::modeName(*bar->mode())) : Json();
    (*answer)["messages"] = messages;
    (*answer)["notes"] = session.homeModel().state().notes;
    if (keys) {
        (*answer)["keys"] = keysCardJson(keysCard);
        (*answer)["aiStatus"] = session.homeModel().state().aiStatus;
    }
    printJson(*answer);
    return 0;
}

// The first list holds the options that take a value and the second the bare flags. An option
// added to runHome belongs in the matching list as well as in the usage text.
const bool homeRegistered = registerProbeCommand(
    "home", &runHome,
    {"--base", "--out", "--room", "--canvas", "--scale", "--state", "--host", "--reminders", "--type", "--keys-do"},
    {"--dark", "--gated", "--keys"});

}  // namespace
}  // namespace zivo::probe
