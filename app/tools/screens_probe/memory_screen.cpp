/*
 * Shows the Memory room in a window, drives it with the --do actions and prints what it shows as
 * JSON. Its requests are answered either by a real backend or by an in-process fixture, through
 * one request function that also records them. The run checks its arguments, builds controller and
 * room, waits for the first load, then for each action acts, settles and prints. Request counter,
 * notices and recorded requests are locals that the callbacks fill and the report reads. Any
 * refused argument or action is thrown as Rejected and ends the run as a failure at the public
 * entry point.
 */
#include "app/tools/screens_probe/memory_screen.h"

#include "app/tools/screens_probe/screen_session.h"

#include "app/backend_link/backend_client.h"
#include "app/backend_link/backend_failure.h"
#include "app/base/background_task.h"
#include "app/memory/memory_controller.h"
#include "app/memory/views/memory_room.h"
#include "app/ui/zivo_theme.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/test_fonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace zivo::screens_probe {
namespace {

using namespace zivo::memory;

// A rebuilt room lets its old widgets go; they are deleted between steps,
// as the event loop would between two frames.
constexpr SettleTimes kRoomSettle{.leastMs = 80, .mostMs = 60000, .dropDeleted = true};

// The Memory paths over a fixture: the state and the shown day's answer,
// changed as the backend would change them; `fail` names paths that answer
// with a refusal.
class FixtureMemory {
public:
    // Splits one map into three parts. For {"settings": {}, "day": {"segments": []}, "fail": {}},
    // the state keeps only "settings", while the day and the refusals are held apart.
    explicit FixtureMemory(const Json& fixture) {
        if (!fixture.is_object()) throw Rejected{QStringLiteral("--fixture memory must be a map")};
        state_ = fixture;
        day_ = json::member(fixture, "day").is_object() ? fixture["day"] : Json::object();
        failing_ = json::member(fixture, "fail").is_object() ? fixture["fail"] : Json::object();
        // Taken out because state_ is sent whole as an answer, which should not carry the
        // fixture's own keys.
        state_.erase("day");
        state_.erase("fail");
        // The settings branch of answer() writes into this map by name, so it must exist as an
        // object from the start.
        if (!state_.contains("settings") || !state_["settings"].is_object()) state_["settings"] = Json::object();
    }

    // Looks the path up and answers from memory, keeping changes for later requests. An unknown
    // path throws the same kind of failure as a refused one, so the room meets both as backend
    // errors.
    Json answer(const QString& path, const Json& body) {
        const std::string key = path.toStdString();
        // Checked before anything else, so a refused request leaves the fixture unchanged. With
        // {"fail": {"/memory/day": "No day"}} every request for a day throws "No day".
        if (failing_.contains(key)) throw assistant::PlainFailure(json::toQString(failing_[key]));
        if (key == "/memory/state") return state_;
        if (key == "/memory/day") {
            // One stored day serves every date; the copy is merely labelled with the date that was
            // asked for.
            Json out = day_;
            out["day"] = body.value("day", Json(""));
            return out;
        }
        if (key == "/memory/settings") {
            // Merged name by name, so settings the body does not mention keep their values.
            for (const auto& [name, value] : body.items()) state_["settings"][name] = value;
            // Turning memory on also counts as having been asked. {"enabled": true} stores
            // "asked": true as well, while {"enabled": true, "asked": false} keeps the caller's
            // false.
            if (body.contains("enabled") && body["enabled"] == true && !body.contains("asked"))
                state_["settings"]["asked"] = true;
            return state_;
        }
        if (key == "/memory/item") return state_;
        if (key == "/memory/delete") {
            const std::string scope = body.value("scope", std::string());
            // Starts empty, so any scope other than "segment" clears all lines. For "segment",
            // lines with ids 1, 2 and 3 and a body id of 2 leave 1 and 3.
            Json kept = Json::array();
            if (scope == "segment")
                for (const Json& line : day_.value("segments", Json::array()))
                    if (line.value("id", Json()) != body.value("id", Json())) kept.push_back(line);
            day_["segments"] = kept;
            // Deleting a single line leaves the day's items alone; a wider scope empties them with
            // the lines.
            if (scope != "segment") day_["items"] = Json::array();
            Json out = state_;
            out["removed"] = 0;
            return out;
        }
        if (key == "/memory/report") return Json{{"reason", "nothing_new"}, {"state", state_}};
        throw assistant::PlainFailure(QStringLiteral("Not found"));
    }

private:
    Json state_;
    Json day_;
    Json failing_;
};

// Climbs only as far as the nearest window, so a dialog's widgets are judged by the dialog and not
// by the room behind it. Null, or a chain that ends without a window, counts as not shown.
bool shown(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (!w->isVisible()) return false;
        if (w->isWindow()) return true;
    }
    return false;
}

// Every window of the run: the room's and any dialog it opened.
QList<QWidget*> windows() {
    QList<QWidget*> out;
    // An open menu is a top-level widget too and is left out, so name lookups do not land in it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w)) out.append(w);
    return out;
}

// Finds the first visible widget of that type and name across all windows. Hidden ones are passed
// over, since a name may also sit on a page not on view.
template <class T>
T* shownNamed(const QString& name) {
    for (QWidget* window : windows()) {
        // findChildren does not return the window itself, so its own name is tested separately.
        if (window->objectName() == name)
            if (auto* self = qobject_cast<T*>(window)) return self;
        for (T* widget : window->findChildren<T*>(name))
            if (shown(widget)) return widget;
    }
    return nullptr;
}

int run(const ProbeArgs& args) {
    if (args.option(QStringLiteral("--fixture")) && args.option(QStringLiteral("--base")))
        throw Rejected{QStringLiteral("--fixture or --base, not both")};
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now) throw Rejected{error};
    const QSize size = windowSizeFrom(args, {720, 900});
    const Json fixtureJson = jsonMapOption(args, QStringLiteral("--fixture"));
    // With a backend the fixture stays null; without one a fixture is made, from an empty map if
    // none was given. The request function below relies on one of the two being there.
    std::unique_ptr<assistant::BackendClient> backend = backendFrom(args);
    std::unique_ptr<FixtureMemory> fixture;
    if (!backend)
        fixture =
            std::make_unique<FixtureMemory>(fixtureJson.contains("memory") ? fixtureJson["memory"] : Json::object());

    ensureApplication();
    const LocalZone& zone = LocalZone::system();
    FixedClock clock(*now, zone);
    const Instant origin = clock.nowInstant();
    // Advancing the timers sets the clock as well, so due times and the time shown in the room
    // stay in step.
    platform::FakeTimerSource timers{
        {[&] { return clock.nowInstant() - origin; }, [&](Microseconds t) { clock.set(origin + t); }}};
    Json requests = Json::array();
    // The method is derived from the body: a request with a body is recorded as POST, one without
    // as GET.
    const auto record = [&requests](const QString& path, const std::optional<Json>& body) {
        requests.push_back(
            Json{{"method", body ? "POST" : "GET"}, {"path", path.toStdString()}, {"body", body.value_or(Json())}});
    };
    // Handed to recordedRequest by reference and read by busy(), so settling waits while it is
    // above zero.
    int running = 0;
    assistant::BackendRequest request;
    request = recordedRequest(
        backend.get(),
        [f = fixture.get()](const QString& path, const Json& body) { return f ? f->answer(path, body) : Json(); },
        record, running);
    MemoryController controller(MemoryController::Ports{.request = request,
                                                        .requestLong = request,
                                                        .setIndicator = [](const QString&) {},
                                                        .deliverEvening = [](Json) {},
                                                        .isQuiet = [] { return false; },
                                                        .eveningDay = [] { return std::optional<QString>(); },
                                                        .setEveningDay = [](const QString&) {},
                                                        .clock = clock,
                                                        .timers = timers,
                                                        .zone = zone,
                                                        .log = [](const QString&) {}});
    Json messages = Json::array();
    const bool dark = args.flag(QStringLiteral("--dark"));
    // Declared after the controller, so the window and the room in it are destroyed first, while
    // the controller they use still exists.
    QWidget window;
    QVBoxLayout* layout = dressRoomWindow(window, QStringLiteral("memory-window"), dark, 16);
    auto* room =
        new MemoryRoom({.controller = controller,
                        .onRemind = [](MemoryItem item) -> QCoro::Task<QString> {
                            // Stands for the reminder feature: it only words a reply and stores
                            // nothing.
                            co_return QStringLiteral("I'll remind you: ") + item.text();
                        },
                        .onNotice = [&messages](const QString& text) { messages.push_back(json::fromQString(text)); }});
    layout->addWidget(room);
    window.resize(size);
    window.show();
    // Cleared so that the clipboard text in the report can only come from this run.
    QApplication::clipboard()->clear();
    const auto busy = [&] { return running > 0 || showPending(window); };
    bool loaded = false;
    // Started in the background because the settle loop below has to run the events the load waits
    // for. Controller and flag are parameters, since captures would die with the temporary lambda.
    runInBackground(
        [](MemoryController& c, bool& done) -> QCoro::Task<void> {
            co_await c.load();
            done = true;
        }(controller, loaded),
        QStringLiteral("memory load"));
    if (!settle([&] { return !loaded || busy(); }, kRoomSettle))
        throw Rejected{QStringLiteral("the room was still loading after a minute")};

    int printed = 0;
    // Prints one report and, if asked, saves a picture of the room's window. `printed` is passed
    // to pictureFile, so it can tell one report's file from the next.
    const auto print = [&] {
        Json out = Json::object();
        const auto file = pictureFile(args, printed);
        out["out"] = file ? json::fromQString(*file) : Json(nullptr);
        if (file && !window.grab().save(*file, "PNG")) throw Rejected{QStringLiteral("could not write the picture")};
        out["width"] = window.width();
        out["height"] = window.height();
        out["messages"] = messages;
        out["texts"] = textsInReadingOrder(window);
        out["objects"] = objectsOf(window, u"memory");
        // These keys are kept, as null, so that the report has the same shape as that of the
        // reminder screens, which fill them.
        out["store"] = nullptr;
        out["settings"] = nullptr;
        const QString clip = QApplication::clipboard()->text();
        out["clipboard"] = clip.isEmpty() ? Json(nullptr) : json::fromQString(clip);
        out["requests"] = requests;
        printJson(out);
        ++printed;
    };

    const QStringList actions = args.values(QStringLiteral("--do"));
    for (const QString& action : actions) {
        // Only the first "=" separates the verb, so set=name=a=b puts "a=b" into the field "name".
        // Without any "=", left(-1) returns the whole action as the verb.
        const qsizetype eq = action.indexOf(QLatin1Char('='));
        const QString verb = action.left(eq);
        const QString rest = eq < 0 ? QString() : action.mid(eq + 1);
        if (verb == u"click") {
            auto* button = shownNamed<QAbstractButton>(rest);
            if (!button) throw Rejected{QStringLiteral("no button named ") + rest};
            // A disabled button is passed over without an error, and the report that follows shows
            // the unchanged room.
            if (button->isEnabled()) button->click();
        } else if (verb == u"set") {
            const qsizetype split = rest.indexOf(QLatin1Char('='));
            auto* field = split < 0 ? nullptr : shownNamed<QLineEdit>(rest.left(split));
            if (!field) throw Rejected{QStringLiteral("no text field in ") + action};
            field->setFocus();
            // setText replaces the whole text and emits textChanged but not textEdited, so a room
            // listening only for the latter would not notice.
            field->setText(rest.mid(split + 1));
        } else if (verb == u"menu") {
            const qsizetype slash = rest.indexOf(QLatin1Char('/'));
            auto* button = slash < 0 ? nullptr : shownNamed<QToolButton>(rest.left(slash));
            QAction* chosen = nullptr;
            if (button && button->menu())
                for (QAction* entry : button->menu()->actions())
                    if (entry->text() == rest.mid(slash + 1) || entry->data().toString() == rest.mid(slash + 1))
                        chosen = entry;
            if (!chosen) throw Rejected{QStringLiteral("no menu entry ") + rest};
            chosen->trigger();
        } else if (verb == u"advance") {
            bool ok = false;
            const double seconds = rest.toDouble(&ok);
            if (!ok || seconds < 0 || seconds > 1e7) throw Rejected{QStringLiteral("advance takes seconds: ") + rest};
            timers.advance(Microseconds(qint64(seconds * 1e6)));
        } else {
            throw Rejected{QStringLiteral("the memory room offers click=, set=, menu= and advance=, not ") + action};
        }
        // The report must show the outcome of the action, so requests and pending work are waited
        // for first.
        if (!settle(busy, kRoomSettle)) throw Rejected{QStringLiteral("the room was still busy after a minute")};
        print();
    }
    // Without actions the loaded room is reported once; with actions the first report comes after
    // the first of them.
    if (actions.isEmpty()) print();
    controller.dispose();
    return 0;
}

}  // namespace

// Every refusal inside run() arrives here as an exception, which unwinds the window and controller
// before the reason is reported.
int runMemoryScreen(const ProbeArgs& args) {
    try {
        return run(args);
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

}  // namespace zivo::screens_probe
