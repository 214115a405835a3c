// screens-probe screen mail: the Mail room over a fixture or a running
// backend, used as a user would, with the host's `zivo/mail` and
// `zivo/permissions` answered from scripts.
#include "app/backend_link/backend_client.h"
#include "app/backend_link/backend_failure.h"
#include "app/base/background_task.h"
#include "app/mail/mail_controller.h"
#include "app/mail/views/mail_room.h"
#include "app/permissions/permission_gate.h"
#include "app/tools/probe/scripted_host.h"
#include "app/tools/screens_probe/screen_registry.h"
#include "app/tools/screens_probe/screen_session.h"
#include "app/tools/screens_probe/screens_arguments.h"
#include "app/ui/zivo_theme.h"
#include "channels/mail_channel.h"
#include "channels/permissions_channel.h"
#include "engine/binary_messenger.h"
#include "testing/qt/fake_timer_source.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zivo::screens_probe {
namespace {

using namespace zivo::mail;

// Shared by every settleRoom call, so loading, drafting and acting all wait under the same limits.
constexpr SettleTimes kRoomSettle{.leastMs = 80, .mostMs = 60000, .dropDeleted = true};

// A room printed while its work still runs would show a screen no user sees
// for long, so one that does not settle is an error, not a print.
void settleRoom(const std::function<bool()>& busy) {
    // The wording "after a minute" matches mostMs above; change them together.
    if (!settle(busy, kRoomSettle)) throw Rejected{QStringLiteral("the room was still busy after a minute")};
}

// The mail paths over a fixture, changed as the backend would change them;
// `fail` names paths that answer with a refusal.
class FixtureMail {
public:
    // Splits the fixture. The draft, the refusals and the waiting mail go into their own members,
    // and what remains is the state the paths answer with. Refusals or new mail of the wrong shape
    // count as absent.
    explicit FixtureMail(const Json& fixture) {
        if (!fixture.is_object()) throw Rejected{QStringLiteral("--fixture mail must be a map")};
        state_ = fixture;
        draft_ = json::member(fixture, "draft");
        failing_ = json::member(fixture, "fail").is_object() ? fixture["fail"] : Json::object();
        newImportant_ = json::member(fixture, "new_important").is_array() ? fixture["new_important"] : Json::array();
        // Left in place, these keys would show up in every answer that returns the state.
        for (const char* key : {"draft", "fail", "new_important"}) state_.erase(key);
        // answer() writes into settings and appends to accounts without checking, so both must
        // have the right shape from here on.
        if (!json::member(state_, "settings").is_object()) state_["settings"] = Json::object();
        if (!json::member(state_, "accounts").is_array()) state_["accounts"] = Json::array();
    }

    // Null when the fixture has none; run() looks at this to decide whether to ask for a draft at
    // the start.
    const Json& draft() const { return draft_; }

    // Plays the backend for one request. Paths are matched whole, and changes stay in state_, so
    // later requests see them.
    Json answer(const QString& path, const Json& body) {
        const std::string key = path.toStdString();
        // Tested before any path is handled, so a refused request leaves the state as it was. With
        // fail set to {"/mail/check": "Offline"}, a check throws a failure that says Offline.
        if (failing_.contains(key)) throw assistant::PlainFailure(json::toQString(failing_[key]));
        if (key == "/mail/state") return state_;
        if (key == "/mail/check") {
            Json important = json::member(state_, "important").is_array() ? state_["important"] : Json::array();
            // Each mail goes in at the front, so the last one ends up first: new mail [a, b] over
            // important [x] gives [b, a, x]. The new_important list in the answer keeps the order
            // [a, b].
            for (const Json& mail : newImportant_) important.insert(important.begin(), mail);
            state_["important"] = important;
            Json out{{"state", state_}, {"new_important", newImportant_}};
            // Emptied once handed out, so a second check reports nothing new and does not insert
            // the same mail twice.
            newImportant_ = Json::array();
            return out;
        }
        if (key == "/mail/settings") {
            // Merges name by name: settings the request does not mention keep their values.
            for (const auto& [name, value] : body.items()) state_["settings"][name] = value;
            return state_;
        }
        if (key == "/mail/act") {
            const std::string op = body.value("op", std::string());
            // Gives back the fixture's draft whatever was asked, or null if there is none. Neither
            // this nor a send changes any state.
            if (op == "draft") return Json{{"draft", draft_}};
            if (op == "send") return Json{{"reply", "Sent."}};
            return Json::object();
        }
        if (key == "/mail/feedback") return state_;
        if (key == "/mail/connect/imap") {
            // The account id is built from the kind and the email, which is the id a later
            // disconnect has to name. Only these four fields are stored, so a password in the body
            // is not kept.
            const std::string email = body.value("email", std::string());
            state_["accounts"].push_back(
                Json{{"id", "imap:" + email}, {"kind", "imap"}, {"email", email}, {"status", "ok"}});
            return state_;
        }
        if (key == "/mail/disconnect") {
            // Builds a new list of the accounts that do not match. An unknown id therefore removes
            // nothing and still gets the state as its answer.
            Json kept = Json::array();
            for (const Json& account : state_["accounts"])
                if (json::member(account, "id") != body.value("account", Json())) kept.push_back(account);
            state_["accounts"] = kept;
            return state_;
        }
        // The same kind of failure as a scripted refusal, so a caller cannot tell them apart by
        // type.
        throw assistant::PlainFailure(QStringLiteral("Not found"));
    }

private:
    // After construction this has a settings map and an accounts list at all times.
    Json state_;
    Json draft_;
    // Maps a path to the text of its refusal.
    Json failing_;
    // Mail waiting for the next check; empty once a check has handed it out.
    Json newImportant_;
};

// Builds the controller and loads it, puts the room on top, then performs the --do actions one by
// one. It settles after each action and prints what the window shows. Problems with the input are
// thrown as Rejected, which runMailScreen turns into the exit code.
int run(const ProbeArgs& args) {
    if (args.option(QStringLiteral("--fixture")) && args.option(QStringLiteral("--base")))
        throw Rejected{QStringLiteral("--fixture or --base, not both")};
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now) throw Rejected{error};
    const QSize size = windowSizeFrom(args, {720, 1400});
    const Json fixtureJson = jsonMapOption(args, QStringLiteral("--fixture"));
    std::unique_ptr<assistant::BackendClient> backend = backendFrom(args);
    std::unique_ptr<FixtureMail> fixture;
    // Exactly one of backend and fixture exists from here on. Without a "mail" entry the fixture
    // starts from an empty map.
    if (!backend)
        fixture = std::make_unique<FixtureMail>(fixtureJson.contains("mail") ? fixtureJson["mail"] : Json::object());
    const Json hostScript = jsonMapOption(args, QStringLiteral("--host"));

    // Must come before the window below, as Qt needs its application object before the first
    // widget.
    ensureApplication();
    FixedClock clock(*now);
    const Instant origin = clock.nowInstant();
    // Timers and clock share one time: the timers read it as the distance from origin, and moving
    // them sets the clock.
    platform::FakeTimerSource timers{
        {[&] { return clock.nowInstant() - origin; }, [&](Microseconds t) { clock.set(origin + t); }}};
    Json requests = Json::array();
    // Handed to recordedRequest and read by busy, which takes any count above zero as work under
    // way.
    int running = 0;
    assistant::BackendRequest request;
    // A typed password never reaches the tool's output.
    const auto record = [&requests](const QString& path, const std::optional<Json>& body) {
        // This is a copy, so hiding the password here does not touch the body that is sent.
        Json shown = body.value_or(Json());
        if (shown.is_object() && shown.contains("password")) shown["password"] = "(hidden)";
        // The method is worked out from the body: a request with one is recorded as POST, one
        // without as GET.
        requests.push_back(Json{{"method", body ? "POST" : "GET"}, {"path", path.toStdString()}, {"body", shown}});
    };
    // The plain pointer is null when a backend is in use, and the lambda then gives null. The
    // fixture is declared before request, so it outlives it.
    request = recordedRequest(
        backend.get(),
        [f = fixture.get()](const QString& path, const Json& body) { return f ? f->answer(path, body) : Json(); },
        record, running);

    // The host: `zivo/mail` answers from --host; `zivo/permissions` from the
    // fixture's `permissions` (the status map), else not at all, so the gate
    // has no snapshot.
    engine::BinaryMessenger messenger;
    engine::MethodChannel mailChannel(messenger.hostEnd(), QString::fromLatin1(channels::mail::kName));
    probe::scriptHost(mailChannel, hostScript, probe::HostEcho::Silent);
    engine::MethodChannel permissionChannel(messenger.hostEnd(), QString::fromLatin1(channels::permissions::kName));
    if (fixtureJson.contains("permissions"))
        probe::scriptHost(permissionChannel, Json{{"status", fixtureJson["permissions"]}}, probe::HostEcho::Silent);
    permissions::PermissionGate gate(messenger.appEnd(), timers);

    // The ports for delivered mail and notices do nothing, quiet is always false and there is no
    // briefing day: here only the room's own output counts.
    MailController controller(MailController::Ports{
        request, std::make_shared<MailChannelHost>(messenger.appEnd()), [](std::vector<assistant::MailItem>) {},
        [] { return false; }, [](QString) {}, clock, timers, [] { return std::optional<QString>(); }, [](QString) {},
        [&timers](std::chrono::milliseconds wait) -> QCoro::Task<void> {
            timers.advance(wait);
            co_return;
        }});
    Json messages = Json::array();
    const bool dark = args.flag(QStringLiteral("--dark"));
    QWidget window;
    QVBoxLayout* layout = dressRoomWindow(window, QStringLiteral("mail-window"), dark, 8);
    // Declared before busy, which captures it by reference and already runs while the mail loads.
    // The null test there covers the time before the room exists.
    MailRoom* room = nullptr;
    const auto busy = [&] {
        return running > 0 || controller.checking() || messenger.pendingDeliveries() > 0 || (room && room->busy()) ||
               showPending(window);
    };

    bool loaded = false;
    // The lambda captures nothing on purpose. Parameters are kept in the coroutine's own frame,
    // while captures would live in the lambda object, which is gone at the end of this statement.
    runInBackground(
        [](MailController& c, bool& done) -> QCoro::Task<void> {
            co_await c.load();
            done = true;
        }(controller, loaded),
        QStringLiteral("mail load"));
    // loaded turns true only after load() has returned, so a quiet moment between two of its
    // requests does not end the wait.
    settleRoom([&] { return !loaded || busy(); });
    // The draft is fetched through act(), so the controller comes to hold it the same way it would
    // from a backend, and it is there before the room is built.
    if (fixture && fixture->draft().is_object()) {
        runInBackground([](MailController& c, Json asked) -> QCoro::Task<void> { co_await c.act(std::move(asked)); }(
                                                              controller, Json{{"op", "draft"}}),
                        QStringLiteral("mail draft"));
        settleRoom(busy);
    }

    // Adding it to the layout makes the window its owner. The window is declared after the
    // controller, gate, clock and messages, so it is destroyed first and takes the room with it.
    room = new MailRoom(
        {.controller = controller,
         .gate = gate,
         .clock = clock,
         .onRead = [&messages](QString key) { messages.push_back(json::fromQString(QStringLiteral("read ") + key)); },
         .onMessage = [&messages](QString text) { messages.push_back(json::fromQString(text)); }});
    // Answers 07:05 at once, whatever time is offered, so a click that asks for a time does not
    // wait for a person.
    room->setTimeAsker([](QTime) { return std::optional<QTime>(QTime(7, 5)); });
    layout->addWidget(room);
    window.resize(size);
    window.show();
    settleRoom(busy);

    // Numbers the pictures: pictureFile gets this count, so each print asks for its own file.
    int printed = 0;
    // An act= that failed would otherwise show only as a line the screen
    // lacks, so it ends the run with its reason.
    std::optional<QString> actFailure;
    const QStringList actions = args.values(QStringLiteral("--do"));
    // Prints one view of the window. Messages and requests are not cleared in between, so a later
    // print repeats the earlier entries and adds the new ones.
    const auto print = [&] {
        Json out = Json::object();
        const auto file = pictureFile(args, printed);
        out["out"] = file ? json::fromQString(*file) : Json(nullptr);
        // A picture that cannot be written ends the run before the JSON is printed.
        if (file && !window.grab().save(*file, "PNG")) throw Rejected{QStringLiteral("could not write the picture")};
        out["width"] = window.width();
        out["height"] = window.height();
        out["messages"] = messages;
        out["texts"] = textsInReadingOrder(window);
        out["objects"] = objectsOf(window, u"mail-");
        out["store"] = nullptr;
        out["settings"] = nullptr;
        out["clipboard"] = nullptr;
        out["requests"] = requests;
        printJson(out);
        ++printed;
    };

    for (const QString& action : actions) {
        // Splits at the first equals sign only. For set=name=a=b the verb is set and the rest is
        // name=a=b, which the set branch splits again into the field name and the text a=b.
        // Without any sign, left(-1) gives the whole action as the verb.
        const qsizetype eq = action.indexOf(QLatin1Char('='));
        const QString verb = action.left(eq);
        const QString rest = eq < 0 ? QString() : action.mid(eq + 1);
        if (verb == u"click") {
            auto* button = named<QAbstractButton>(window, rest);
            if (!button) throw Rejected{QStringLiteral("no button named ") + rest};
            // A disabled button is no error: nothing is clicked, and the print shows the room
            // unchanged by it.
            if (button->isEnabled()) button->click();
        } else if (verb == u"set") {
            const qsizetype split = rest.indexOf(QLatin1Char('='));
            // Without a second equals sign there is no field name, so the action is rejected like
            // one that names an unknown field.
            auto* field = split < 0 ? nullptr : named<QLineEdit>(window, rest.left(split));
            if (!field) throw Rejected{QStringLiteral("no text field in ") + action};
            field->setFocus();
            // Replaces the whole text. Qt then emits textChanged but not textEdited, so only slots
            // on the former react.
            field->setText(rest.mid(split + 1));
        } else if (verb == u"act") {
            // What the assistant would ask of the controller, e.g. a reply draft.
            const auto body = jsonArgument(rest, &error);
            if (!body || !body->is_object()) throw Rejected{QStringLiteral("act= takes a request map")};
            runInBackground(
                [](MailController& c, Json asked, std::optional<QString>& failed) -> QCoro::Task<void> {
                    try {
                        co_await c.act(std::move(asked));
                    } catch (const std::exception& thrown) {
                        // Only the reason is noted here, inside the background task; the loop
                        // below raises it once the room has settled.
                        failed = QString::fromUtf8(thrown.what());
                    }
                }(controller, *body, actFailure),
                QStringLiteral("mail act"));
        } else if (verb == u"advance") {
            // Accepts fractions: 0.5 moves time by 500000 microseconds. The upper bound of 1e7
            // seconds is 1e13 microseconds, well within a qint64.
            bool ok = false;
            const double seconds = rest.toDouble(&ok);
            if (!ok || seconds < 0 || seconds > 1e7) throw Rejected{QStringLiteral("advance takes seconds: ") + rest};
            timers.advance(Microseconds(qint64(seconds * 1e6)));
        } else {
            throw Rejected{QStringLiteral("the mail room offers click=, set=, act= and advance=, not ") + action};
        }
        // Settling comes first, as an act= may fail only after several turns of the event loop. A
        // failed one then ends the run without a print.
        settleRoom(busy);
        if (actFailure) throw Rejected{QStringLiteral("act= failed: ") + *actFailure};
        print();
    }
    // With actions there is one print after each and none of the opening view; without any, the
    // opening view is the only print.
    if (actions.isEmpty()) print();
    // Both are disposed while the window, timers, clock and messenger they work with still exist.
    controller.dispose();
    gate.dispose();
    return 0;
}

int runMailScreen(const ProbeArgs& args) {
    try {
        return run(args);
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

// Registers the screen while the program starts; the constant itself is never read.
[[maybe_unused]] const bool mailRegistered = registerScreen("mail", &runMailScreen);

}  // namespace
}  // namespace zivo::screens_probe
