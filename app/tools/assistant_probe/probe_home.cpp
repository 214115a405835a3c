/*
 * Builds a home model that runs without a window, gives it a start state and prints its requests,
 * stream lines, log lines and state as JSON. homeOptions turns the command line into HomeOptions;
 * the ProbeHome constructor wires the clock, timers, scripted host channels, backend client and
 * reminder store around the model, and applyState then lays the given JSON over it. Callers can
 * drive the model through run, or step by step through runStep, advance and hostEvent, with settle
 * pumping the event loop so that answers arrive. Unusable input is thrown as Rejected for the
 * command to report. The prefs in ProbeWorld are shared by the seeding, the writes through setBool
 * and setText, and the printed state.
 */
#include "app/tools/assistant_probe/probe_home.h"
#include "app/assistant/testing/home_model_seed.h"
#include "app/tools/probe/scripted_host.h"

#include "channels/bluetooth_channel.h"
#include "channels/desktop_control_channel.h"
#include "channels/native_channel.h"
#include "channels/voice_channel.h"

#include <QEventLoop>

namespace zivo::assistant::probe {
namespace {

// JSON null means "no instant" and is accepted; a non-string or a string that does not parse is
// rejected under the name in `what`. The wall time is read in the system's zone, so the same text
// gives another instant on a machine in another zone.
std::optional<Instant> localInstant(const Json& value, const char* what) {
    if (value.is_null()) return std::nullopt;
    const auto wall = value.is_string() ? LocalDateTime::parse(json::toQString(value)) : std::nullopt;
    if (!wall) throw Rejected{QStringLiteral("%1 must be a local date-time").arg(QString::fromLatin1(what))};
    return LocalZone::system().toInstant(*wall);
}

Json optionalText(const std::optional<QString>& text) {
    return text ? json::fromQString(*text) : Json();
}

std::optional<QString> textOrNone(const Json& value) {
    return value.is_string() ? std::optional<QString>(json::toQString(value)) : std::nullopt;
}

// Without --now the clock runs with the system; with it the clock stands at that wall time.
std::unique_ptr<Clock> clockAt(const std::optional<QString>& now) {
    if (!now) return std::make_unique<SystemClock>();
    const auto wall = LocalDateTime::parse(*now);
    if (!wall) throw Rejected{QStringLiteral("--now must be a local date-time")};
    return std::make_unique<FixedClock>(*wall);
}

}  // namespace

// The task is wrapped so that its end, by return or by exception, sets `done` and quits the loop.
// The wrapper's own task is dropped, so an exception is carried out in `failure` instead. The
// lambda and the locals it captures by reference stay valid because this function does not return
// before the wrapper has finished.
void runToEnd(QCoro::Task<void> task) {
    bool done = false;
    std::exception_ptr failure;
    QEventLoop loop;
    auto wrapper = [&](QCoro::Task<void> inner) -> QCoro::Task<void> {
        try {
            co_await inner;
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    wrapper(std::move(task));
    // A task that never suspends is finished by now and its quit() came before exec(), where it
    // has no effect; entering the loop then would wait forever.
    if (!done) loop.exec();
    if (failure) std::rethrow_exception(failure);
}

// A stored value of another type reads as absent, so {"x": "true"} gives no bool for x.
std::optional<bool> ProbeWorld::boolValue(const QString& key) const {
    const auto it = prefs.find(key.toStdString());
    if (it == prefs.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

// Writes straight into prefs and ends without suspending, so the new value is there for the next
// read and in the printed state.
QCoro::Task<void> ProbeWorld::setBool(QString key, bool value) {
    prefs[key.toStdString()] = value;
    co_return;
}

std::optional<QString> ProbeWorld::textValue(const QString& key) const {
    const auto it = prefs.find(key.toStdString());
    if (it == prefs.end() || !it->is_string()) return std::nullopt;
    return json::toQString(*it);
}

QCoro::Task<void> ProbeWorld::setText(QString key, QString value) {
    prefs[key.toStdString()] = json::fromQString(value);
    co_return;
}

// Checks the shape of the state here but leaves its keys to applyState. --no-host is looked at
// when `allowNoHost` is set; the scripted host is otherwise installed, with an empty object as its
// script if --host is missing.
HomeOptions homeOptions(const ProbeArgs& args, bool allowNoHost) {
    HomeOptions options;
    const auto base = args.option(QStringLiteral("--base"));
    if (!base) throw Rejected{QStringLiteral("--base is required")};
    options.base = loopbackBase(*base);
    options.now = args.option(QStringLiteral("--now"));
    if (const auto state = args.option(QStringLiteral("--state"))) options.state = jsonArgument(*state, "--state");
    if (!options.state.is_object()) throw Rejected{QStringLiteral("--state must be a JSON object")};
    if (const auto host = args.option(QStringLiteral("--host"))) options.host = jsonArgument(*host, "--host");
    if (allowNoHost && args.flag(QStringLiteral("--no-host"))) {
        if (args.option(QStringLiteral("--host")))
            throw Rejected{QStringLiteral("--host and --no-host exclude each other")};
        options.hostInstalled = false;
    }
    return options;
}

// Members are set up in the order the header declares them, not the order written here: the
// application object comes before everything that needs an event loop, and the messenger before
// the channels on its two ends. With stepped time the clock is a FixedClock even without --now,
// started at the system's present time.
ProbeHome::ProbeHome(const HomeOptions& options)
    : clock_(options.steppedTime ? std::make_unique<FixedClock>(clockAt(options.now)->now()) : clockAt(options.now)),
      hostChannel_(messenger_.hostEnd(), QString::fromLatin1(channels::voice::kName)),
      host_(messenger_.appEnd()),
      desktopControlChannel_(messenger_.hostEnd(), QString::fromLatin1(channels::desktop_control::kName)),
      desktopControl_(messenger_.appEnd(), channels::desktop_control::kName),
      nativeChannel_(messenger_.hostEnd(), QString::fromLatin1(channels::native::kName)),
      native_(messenger_.appEnd(), channels::native::kName),
      bluetoothChannel_(messenger_.hostEnd(), QString::fromLatin1(channels::bluetooth::kName)),
      bluetoothCalls_(messenger_.appEnd(), channels::bluetooth::kName),
      client_(std::make_unique<BackendClient>(options.base)) {
    if (options.steppedTime) {
        // The cast holds because the initializer above built a FixedClock for exactly this option.
        auto* clock = static_cast<FixedClock*>(clock_.get());
        // The fake timers count microseconds from this instant and move the app's clock as they
        // go: with --now at 10:00, a timer position of 90 seconds sets the clock to 10:01:30. The
        // captured raw pointer stays good because clock_ is declared before timers_ and so
        // outlives it.
        const Instant start = clock->nowInstant();
        auto stepped = std::make_unique<platform::FakeTimerSource>(platform::FakeTimerSource::Clock{
            [clock, start] {
                return std::chrono::duration_cast<std::chrono::microseconds>(clock->nowInstant() - start);
            },
            [clock, start](std::chrono::microseconds at) { clock->set(start + at); }});
        // Kept beside the owning pointer because advance needs the fake's own interface; null
        // means real timers.
        steppedTimers_ = stepped.get();
        timers_ = std::move(stepped);
    } else {
        timers_ = std::make_unique<platform::QtTimerSource>();
    }
    // One script answers every host channel.
    if (options.hostInstalled) {
        // The hosts are scripted before the model exists, so its first call already meets a
        // handler.
        for (engine::MethodChannel* channel :
             {&hostChannel_, &desktopControlChannel_, &nativeChannel_, &bluetoothChannel_})
            zivo::probe::scriptHost(*channel, options.host);
    }
    // The reminder store gets a fixed clock of its own, set once from the app's time.
    storeClock_ = std::make_shared<FixedClock>(clock_->now());
    reminders_ = std::make_unique<zivo::testing::InMemoryReminders>(storeClock_);
    // Set before the model is built, so requests from its construction on are printed too. The
    // observer captures `this`, and the destructor takes it off before disposing the model.
    client_->setRequestObserver([this](const QString& method, const QString& path, const std::optional<Json>& body) {
        Json request{
            {"method", method.toStdString()}, {"path", json::fromQString(path)}, {"body", body ? *body : Json()}};
        // The timer is invalid until startRequestClock, and until then request lines carry no
        // "at".
        if (requestClock_.isValid()) request["at"] = requestClock_.elapsed();
        printJson(Json{{"request", std::move(request)}});
    });
    // world_ fills several ports because it implements several interfaces. The parts passed here
    // are declared before model_, so they are still alive when the model is destroyed.
    model_ =
        std::make_unique<HomeModel>(HomeModel::Ports{*client_, host_, desktopControl_, native_, *clock_, *timers_,
                                                     reminders_->services(), world_, world_, memory_, mail_, world_});
    // Runs before the signals below are connected, so anything the model might emit while being
    // seeded is not printed and cannot replace the given room.
    applyState(options.state);
    QObject::connect(model_.get(), &HomeModel::streamLine, [](const Json& line) { printJson(Json{{"stream", line}}); });
    QObject::connect(model_.get(), &HomeModel::debugLine, [](const QString& line) {
        printJson(Json{{"log", json::fromQString(line)}});
    });
    QObject::connect(model_.get(), &HomeModel::roomRequested, [this](const QString& room) { room_ = room; });
}

ProbeHome::~ProbeHome() {
    // The output has ended with the state: the model's goodbyes are answered
    // quietly (nobody on the host channel, no request lines), and requests
    // still in flight are cut; all of them reach their callers while the
    // model is alive, so none of its calls is left waiting.
    hostChannel_.setMethodCallHandler({});
    client_->setRequestObserver({});
    model_->dispose();
    client_->close();
    settle();
}

// The state is printed as soon as the operation ends, without settling, so calls it left running
// may still be open. If the operation throws, no state line is printed.
void ProbeHome::run(const std::function<QCoro::Task<void>(HomeModel&)>& operation) {
    runToEnd(operation(*model_));
    printState();
}

// Unlike run, this also lets calls the step left behind come to rest, and leaves the printing to
// the caller.
void ProbeHome::runStep(QCoro::Task<void> step) {
    runToEnd(std::move(step));
    settle();
}

// With real timers the amount is ignored and this just settles.
void ProbeHome::advance(std::chrono::microseconds by) {
    if (steppedTimers_) steppedTimers_->advance(by);
    settle();
}

// Lets the calls a step started without waiting reach the host and their
// answers come back.
void ProbeHome::settle() {
    // Handling events can queue new deliveries, so it repeats until none is pending. The limit of
    // 100 rounds keeps a model and host that go on calling each other from blocking the run; the
    // pass after the loop handles events posted by the last delivery.
    for (int round = 0; round < 100; ++round) {
        QCoreApplication::processEvents();
        if (messenger_.pendingDeliveries() == 0) break;
    }
    QCoreApplication::processEvents();
}

QCoro::Task<void> ProbeHome::hostEvent(QString method, Json arguments) {
    co_await hostChannel_.invoke(std::move(method), encodableOf(arguments));
}

void ProbeHome::printState() const {
    printJson(Json{{"state", stateJson()}});
}

// Sets the home state from STATE-JSON; keys not given keep their start values.
void ProbeHome::applyState(const Json& in) {
    // The outer optional says whether the key was given, the inner one whether it holds a time: a
    // missing key keeps the start value, null clears it, and a date-time sets it.
    std::optional<std::optional<Instant>> followUpUntil;
    if (in.contains("followUpUntil")) followUpUntil = localInstant(in["followUpUntil"], "followUpUntil");
    if (in.contains("prefs")) {
        if (!in["prefs"].is_object()) throw Rejected{QStringLiteral("prefs must be a JSON object")};
        // Replaces the preferences as a whole; nothing is merged.
        world_.prefs = in["prefs"];
    }
    if (in.contains("buddySettings")) {
        if (!in["buddySettings"].is_object()) throw Rejected{QStringLiteral("buddySettings must be a JSON object")};
        QString why;
        const auto settings = BuddySettings::fromJson(in["buddySettings"], &why);
        if (!settings) throw Rejected{QStringLiteral("buddySettings cannot be read: %1").arg(why)};
        world_.buddySettings = *settings;
    }
    if (in.contains("room") && in["room"].is_string()) room_ = json::toQString(in["room"]);
    if (in.contains("mail")) {
        const Json& mail = in["mail"];
        if (!mail.is_object()) throw Rejected{QStringLiteral("mail must be a JSON object")};
        // Comparing JSON values avoids a type error: 1 or "true" simply counts as false. A flag
        // missing from a given mail object is set to false as well.
        mail_.isConnected = mail.value("connected", Json(false)) == Json(true);
        mail_.isDesktopMailEnabled = mail.value("appleEnabled", Json(false)) == Json(true);
        if (mail.contains("draft") && mail["draft"].is_object()) mail_.heldDraft = mail["draft"];
    }
    if (in.contains("reminders")) {
        if (!in["reminders"].is_array()) throw Rejected{QStringLiteral("reminders must be a list")};
        QList<reminders::Reminder> store;
        // The list is read completely before the store is seeded, so one unreadable reminder
        // rejects the input and leaves the store as it was.
        for (const Json& item : in["reminders"]) {
            QString why;
            auto reminder = reminders::Reminder::fromJson(item, clock_->now(), LocalZone::system(), &why);
            if (!reminder) throw Rejected{QStringLiteral("a reminder cannot be read: %1").arg(why)};
            store.append(*reminder);
        }
        runToEnd(reminders_->seed(store));
    }
    HomeModelSeed::seed(*model_, [&](HomeState& s) {
        // A value that is not a boolean is passed over silently, unlike the wrongly typed objects
        // and lists rejected above.
        const auto flag = [&](const char* key, bool& field) {
            if (in.contains(key) && in[key].is_boolean()) field = in[key].get<bool>();
        };
        flag("voiceOn", s.voiceOn);
        flag("muted", s.muted);
        flag("speakReplies", s.speakReplies);
        flag("showVoiceHud", s.showVoiceHud);
        flag("allowPrivateSpeech", s.allowPrivateSpeech);
        flag("busy", s.busy);
        flag("online", s.online);
        if (in.contains("mode") && in["mode"].is_string()) s.mode = json::toQString(in["mode"]);
        if (in.contains("loginItem")) s.loginItem = in["loginItem"];
        if (in.contains("aiStatus")) s.aiStatus = in["aiStatus"];
        if (in.contains("connections")) s.connections = in["connections"];
        // A key that is present but not a string clears the text: {"contextApp": null} empties it,
        // while {} leaves it alone.
        if (in.contains("contextApp")) s.contextApp = textOrNone(in["contextApp"]);
        if (in.contains("pending")) s.pending = textOrNone(in["pending"]);
        // Unwraps the outer optional alone, so a given null arrives as "no time".
        if (followUpUntil) s.followUpUntil = *followUpUntil;
        // 3 is taken; 3.5 and "3" are ignored.
        if (in.contains("voiceEpoch") && in["voiceEpoch"].is_number_integer()) {
            s.voiceEpoch = in["voiceEpoch"].get<long long>();
        }
        if (in.contains("messages") && in["messages"].is_array()) {
            // A given list replaces the conversation, so [] empties it.
            s.messages.clear();
            for (const Json& m : in["messages"]) {
                if (!m.is_object()) continue;
                // Fetched as JSON and checked afterwards, so a wrong type gives empty text instead
                // of an exception: {"who": 5, "text": "hi"} becomes an entry with no speaker and
                // the text "hi".
                const Json who = m.value("who", Json(""));
                const Json text = m.value("text", Json(""));
                ChatEntry entry{who.is_string() ? json::toQString(who) : QString(),
                                text.is_string() ? json::toQString(text) : QString(), std::nullopt};
                if (m.contains("agents") && m["agents"].is_string()) entry.agents = json::toQString(m["agents"]);
                s.messages.push_back(std::move(entry));
            }
        }
    });
}

// Gathers the model's state, the reminder store, the preferences and the room last asked for. Each
// key is written on every call, with null for an absent optional, so two state lines can be
// compared key by key.
Json ProbeHome::stateJson() const {
    const HomeState& s = model_->state();
    Json messages = Json::array();
    for (const ChatEntry& m : s.messages) messages.push_back(m.toJson());
    Json stored = Json::array();
    for (const auto& reminder : reminders_->list()) stored.push_back(reminder.toJson());
    Json out = Json::object();
    out["answer"] = json::fromQString(s.answer);
    out["messages"] = messages;
    out["contextApp"] = optionalText(s.contextApp);
    out["pending"] = optionalText(s.pending);
    // Held as an instant but shown as local time, the form in which --state gives it.
    out["followUpUntil"] =
        s.followUpUntil ? json::fromQString(LocalZone::system().fromInstant(*s.followUpUntil).toString()) : Json();
    out["query"] = json::fromQString(s.query);
    out["online"] = s.online;
    out["busy"] = s.busy;
    out["streaming"] = s.streaming;
    out["liveReply"] = optionalText(s.liveReply);
    out["orbFlash"] = optionalText(s.orbFlash);
    out["room"] = json::fromQString(room_);
    out["notes"] = s.notes;
    out["devices"] = s.devices;
    out["speakReplies"] = s.speakReplies;
    out["showVoiceHud"] = s.showVoiceHud;
    out["allowPrivateSpeech"] = s.allowPrivateSpeech;
    out["loginItem"] = s.loginItem;
    out["aiStatus"] = s.aiStatus;
    out["connections"] = s.connections;
    out["lastSaid"] = json::fromQString(s.lastSaid);
    out["prefs"] = world_.prefs;
    out["reminders"] = stored;
    out["voiceOn"] = s.voiceOn;
    out["mode"] = json::fromQString(s.mode);
    out["spokenTurn"] = s.spokenTurn;
    out["talkOpen"] = s.talkOpen;
    out["micPaused"] = s.micPaused;
    out["voiceEpoch"] = s.voiceEpoch;
    out["muted"] = s.muted;
    out["voiceStatus"] = json::fromQString(s.voiceStatus);
    out["transcript"] = json::fromQString(s.transcript);
    // The live phase and its end are read from the model's voice part, not from HomeState.
    out["livePhase"] = json::fromQString(livePhaseName(model_->voice().live().phase()));
    const auto liveUntil = model_->voice().live().until();
    out["liveUntil"] = liveUntil ? json::fromQString(LocalZone::system().fromInstant(*liveUntil).toString()) : Json();
    out["bargeIn"] = s.bargeIn;
    return out;
}

}  // namespace zivo::assistant::probe
