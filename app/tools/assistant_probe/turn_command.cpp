// `turn`: one askZivo against a backend, with a scripted host on `zivo/voice`.
#include "app/assistant/home_model.h"
#include "app/assistant/open_reminder_titles.h"
#include "app/assistant/stand_in_ports.h"
#include "app/assistant/voice_channel_host.h"
#include "app/base/clock.h"
#include "app/tools/assistant_probe/probe_inputs.h"
#include "channels/voice_channel.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "platform/timers/one_shot_timer.h"

#include <QCoreApplication>
#include <QTimer>

#include <map>

namespace zivo::assistant::probe {
namespace {

// The state and the other subjects' answers the run starts from.
class ProbeWorld final : public ReminderTitles,
                         public PreferenceReader,
                         public BuddyPresenceSink,
                         public CloudVoiceChoice {
public:
    QStringList openTitles() const override { return titles; }
    std::optional<bool> boolValue(const QString& key) const override {
        const auto it = prefs.find(key.toStdString());
        if (it == prefs.end() || !it->is_boolean()) return std::nullopt;
        return it->get<bool>();
    }
    void answeredSilently(const QString&) override {}
    void failed() override {}
    QString voiceChoice() const override { return QStringLiteral("buddy_george"); }
    QString gender() const override { return QStringLiteral("male"); }

    QStringList titles;
    Json prefs = Json::object();
};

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

// Sets the home state from STATE-JSON; keys not given keep their start values.
void applyState(HomeModel& model, ProbeWorld& world, const Json& in, const Clock& clock) {
    if (!in.is_object()) throw Rejected{QStringLiteral("--state must be a JSON object")};
    std::optional<std::optional<Instant>> followUpUntil;
    if (in.contains("followUpUntil")) followUpUntil = localInstant(in["followUpUntil"], "followUpUntil");
    if (in.contains("prefs")) world.prefs = in["prefs"];
    if (in.contains("reminders")) {
        if (!in["reminders"].is_array()) throw Rejected{QStringLiteral("reminders must be a list")};
        QList<reminders::Reminder> store;
        for (const Json& item : in["reminders"]) {
            QString why;
            auto reminder = reminders::Reminder::fromJson(item, clock.now(), LocalZone::system(), &why);
            if (!reminder) throw Rejected{QStringLiteral("a reminder cannot be read: %1").arg(why)};
            store.append(*reminder);
        }
        world.titles = openReminderTitles(store);
    }
    model.change([&](HomeState& s) {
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
        if (in.contains("contextApp")) s.contextApp = textOrNone(in["contextApp"]);
        if (in.contains("pending")) s.pending = textOrNone(in["pending"]);
        if (followUpUntil) s.followUpUntil = *followUpUntil;
        if (in.contains("voiceEpoch") && in["voiceEpoch"].is_number_integer()) {
            s.voiceEpoch = in["voiceEpoch"].get<long long>();
        }
        if (in.contains("messages") && in["messages"].is_array()) {
            s.messages.clear();
            for (const Json& m : in["messages"]) {
                if (!m.is_object()) continue;
                ChatEntry entry{json::toQString(m.value("who", Json(""))), json::toQString(m.value("text", Json(""))),
                                std::nullopt};
                if (m.contains("agents") && m["agents"].is_string()) entry.agents = json::toQString(m["agents"]);
                s.messages.push_back(std::move(entry));
            }
        }
    });
}

Json stateJson(const HomeState& s) {
    Json messages = Json::array();
    for (const ChatEntry& m : s.messages) messages.push_back(m.toJson());
    Json out = Json::object();
    out["answer"] = json::fromQString(s.answer);
    out["messages"] = messages;
    out["contextApp"] = optionalText(s.contextApp);
    out["pending"] = optionalText(s.pending);
    out["followUpUntil"] =
        s.followUpUntil ? json::fromQString(LocalZone::system().fromInstant(*s.followUpUntil).toString()) : Json();
    out["query"] = json::fromQString(s.query);
    out["online"] = s.online;
    out["busy"] = s.busy;
    out["streaming"] = s.streaming;
    out["liveReply"] = optionalText(s.liveReply);
    out["orbFlash"] = optionalText(s.orbFlash);
    out["notes"] = s.notes;
    out["devices"] = s.devices;
    out["speakReplies"] = s.speakReplies;
    out["showVoiceHud"] = s.showVoiceHud;
    out["allowPrivateSpeech"] = s.allowPrivateSpeech;
    out["loginItem"] = s.loginItem;
    out["aiStatus"] = s.aiStatus;
    out["lastSaid"] = json::fromQString(s.lastSaid);
    out["voiceOn"] = s.voiceOn;
    out["mode"] = json::fromQString(s.mode);
    out["spokenTurn"] = s.spokenTurn;
    out["talkOpen"] = s.talkOpen;
    out["micPaused"] = s.micPaused;
    out["voiceEpoch"] = s.voiceEpoch;
    out["muted"] = s.muted;
    return out;
}

// The scripted host: answers each method from HOST-JSON and prints every call.
void installHost(engine::MethodChannel& channel, const Json& script) {
    auto used = std::make_shared<std::map<std::string, std::size_t>>();
    channel.setMethodCallHandler(
        [script, used](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
            const std::string method = call.method.toStdString();
            printJson(Json{{"host", method}, {"channel", channels::voice::kName}, {"args", jsonOf(call.arguments)}});
            Json answer = script.is_object() && script.contains(method) ? script[method] : Json();
            if (answer.is_object() && answer.contains("$seq") && answer["$seq"].is_array() && !answer["$seq"].empty()) {
                const auto& seq = answer["$seq"];
                answer = seq[std::min((*used)[method]++, seq.size() - 1)];
            }
            if (answer.is_object() && answer.value("$notImplemented", Json(false)) == Json(true)) {
                result->notImplemented();
            } else if (answer.is_object() && answer.contains("$error")) {
                result->error(QStringLiteral("error"), json::toQString(answer["$error"]));
            } else {
                result->success(encodableOf(answer));
            }
        });
}

int runTurn(const ProbeArgs& args) {
    try {
        const auto baseText = args.option(QStringLiteral("--base"));
        if (!baseText || args.positional.size() != 1) {
            return fail(
                QStringLiteral("usage: assistant-probe turn --base URL [--now LOCAL] [--state STATE-JSON] "
                               "[--host HOST-JSON | --no-host] [--spoken] [--control] TEXT"));
        }
        const QUrl base = loopbackBase(*baseText);
        const Json stateIn = args.option(QStringLiteral("--state"))
                                 ? jsonArgument(*args.option(QStringLiteral("--state")), "--state")
                                 : Json::object();
        const Json hostScript = args.option(QStringLiteral("--host"))
                                    ? jsonArgument(*args.option(QStringLiteral("--host")), "--host")
                                    : Json::object();
        if (args.flag(QStringLiteral("--no-host")) && args.option(QStringLiteral("--host"))) {
            return fail(QStringLiteral("--host and --no-host exclude each other"));
        }

        int argc = 1;
        char name[] = "assistant-probe";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);

        std::unique_ptr<Clock> clock;
        if (const auto now = args.option(QStringLiteral("--now"))) {
            const auto wall = LocalDateTime::parse(*now);
            if (!wall) return fail(QStringLiteral("--now must be a local date-time"));
            clock = std::make_unique<FixedClock>(*wall);
        } else {
            clock = std::make_unique<SystemClock>();
        }

        engine::BinaryMessenger messenger;
        engine::MethodChannel hostChannel(messenger.hostEnd(), QString::fromLatin1(channels::voice::kName));
        if (!args.flag(QStringLiteral("--no-host"))) installHost(hostChannel, hostScript);
        VoiceChannelHost host(messenger.appEnd());

        BackendClient client(base);
        client.setRequestObserver([](const QString& method, const QString& path, const std::optional<Json>& body) {
            printJson(Json{{"request",
                            {{"method", method.toStdString()},
                             {"path", json::fromQString(path)},
                             {"body", body ? *body : Json()}}}});
        });
        platform::QtTimerSource timers;
        ProbeWorld world;
        NoMemoryCommands memory;
        NoMailContext mail;
        UnsupportedAppActions appActions;
        HomeModel model({client, host, *clock, timers, world, world, world, memory, mail, appActions, world});
        applyState(model, world, stateIn, *clock);
        QObject::connect(&model, &HomeModel::streamLine, [](const Json& line) { printJson(Json{{"stream", line}}); });
        QObject::connect(&model, &HomeModel::debugLine, [](const QString& line) {
            printJson(Json{{"log", json::fromQString(line)}});
        });

        bool done = false;
        auto turn = [&]() -> QCoro::Task<void> {
            co_await model.askZivo(args.positional[0], TurnFlags{args.flag(QStringLiteral("--control")),
                                                                 args.flag(QStringLiteral("--spoken"))});
            done = true;
            app.quit();
        };
        turn();
        if (!done) app.exec();
        printJson(Json{{"state", stateJson(model.state())}});
        model.dispose();
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

[[maybe_unused]] const bool registered = zivo::probe::registerProbeCommand(
    "turn", &runTurn, {"--base", "--now", "--state", "--host"}, {"--no-host", "--spoken", "--control"});

}  // namespace
}  // namespace zivo::assistant::probe
