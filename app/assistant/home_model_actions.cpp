// The app's own actions the assistant returns: reminders, mail, the voice
// settings and Zivo's settings; and the local memory commands.
#include "app/assistant/home_model.h"
#include "app/backend_link/backend_failure.h"
#include "app/backend_link/json_fields.h"
#include "channels/native_channel.h"
#include "channels/voice_channel.h"

#include <stdexcept>

namespace zivo::assistant {

namespace host = channels::voice::host_method;

namespace {

using namespace std::chrono_literals;

// Mail is fetched again before reading when the last fetch is older than this.
constexpr auto kMailFreshFor = 120s;
// Caps the list that the tasks command stores with setReadOut, so a later reminder by position can
// reach indexes 0 to 4 of it.
constexpr std::size_t kMostReadOut = 5;

// The extra "private" flag travels with the outcome up to runTurn, which turns it into
// private_reply and so decides how the answer is spoken.
Json mailOutcome(bool success, const QString& message, bool privateText) {
    Json outcome = outcomeOf(success, message);
    outcome["private"] = privateText;
    return outcome;
}

// A missing or non-string reply becomes "Done."; an empty string counts as a reply and is returned
// as it is.
QString replyOf(const Json& answer) {
    const Json* reply = fieldOf(answer, "reply");
    return reply && reply->is_string() ? json::toQString(*reply) : QStringLiteral("Done.");
}

}  // namespace

// Picks the handler by "kind". A kind that matches none of the first three falls through to
// performSetting, which goes by "name" and refuses names it doesn't know, so an unknown action
// ends as a failed outcome, not as an exception.
QCoro::Task<Json> HomeModel::performAppAction(Json action) {
    const QString kind = textAt(action, "kind");
    if (kind == u"reminder") {
        Json outcome = co_await reminders::performReminderAction(ports_.reminders, action, ports_.clock.now());
        // The window may have gone while the reminder was awaited, so mounted_ is read after the
        // wait; the outcome is returned in both cases.
        if (mounted_) publish();
        co_return outcome;
    }
    if (kind == u"mail") co_return co_await performMailAction(std::move(action));
    if (kind == u"open_settings") {
        if (mounted_) emit roomRequested(QStringLiteral("voice"));
        co_return outcomeOf(true, QStringLiteral("Voice settings are open."));
    }
    co_return co_await performSetting(action);
}

// Only the exact value "on" switches a setting on; "off", a missing value or any other word
// switches it off. An exception from a preference or host call is not caught here and reaches the
// caller.
QCoro::Task<Json> HomeModel::performSetting(Json action) {
    const QString name = textAt(action, "name");
    const bool on = textAt(action, "value") == u"on";
    if (name == u"speak_replies") {
        setSpeakReplies(on);
        co_await ports_.preferences.setBool(QStringLiteral("speak_replies"), on);
        co_return outcomeOf(true,
                            on ? QStringLiteral("Spoken replies are on.") : QStringLiteral("Spoken replies are off."));
    }
    if (name == u"voice") co_return outcomeOf(true, QStringLiteral("The voice follows your buddy."));
    if (name == u"voice_wave") {
        co_await setVoiceHUD(on);
        co_return outcomeOf(
            true, on ? QStringLiteral("The voice wave is showing.") : QStringLiteral("The voice wave is hidden."));
    }
    if (name == u"hands_free") {
        // Voice control keeps running; the choice waits for its end.
        if (voice_.controlling()) {
            co_await ports_.preferences.setBool(QStringLiteral("hands_free_enabled"), on);
        } else {
            co_await voice_.toggleVoice(on, QStringLiteral("wake"), true);
        }
        co_return outcomeOf(true, on ? QStringLiteral("Hands-free is on. Say Hi Zivo any time.")
                                     : QStringLiteral("Hands-free is off."));
    }
    if (name == u"launch_at_login") {
        const Json item = co_await setLaunchAtLogin(on);
        const Json* status = fieldOf(item, "status");
        // Success means that the host both supports login items and now reports the requested
        // state: asking for on and getting enabled false is a failure, told with the host's own
        // status text. The presence test comes first because item is const, and a const lookup
        // must not be made for a missing key.
        const bool succeeded = isTrueAt(item, "supported") && fieldOf(item, "enabled") && item["enabled"] == Json(on);
        co_return outcomeOf(succeeded, status && status->is_string() ? json::toQString(*status)
                                                                     : QStringLiteral("Login item unchanged."));
    }
    if (name == u"private_speech") {
        // An assistant request can only turn this off; turning it on is left to the settings, and
        // the refusal comes before any backend call.
        if (on) co_return outcomeOf(false, QStringLiteral("Turn that on in voice settings."));
        co_await changePrivateSpeech(false);
        co_return outcomeOf(true, QStringLiteral("Private notes will use the system voice."));
    }
    co_return outcomeOf(false, QStringLiteral("That Zivo setting isn’t supported."));
}

// Only an answer of kind Error throws; the other kinds count as done. The shown state and the
// stored preference are already updated when the host is asked.
QCoro::Task<void> HomeModel::setVoiceHUD(bool on) {
    setShowVoiceHud(on);
    co_await ports_.preferences.setBool(QStringLiteral("show_voice_hud"), on);
    const HostAnswer answer = co_await hostCall(host::kSetHud, on);
    if (answer.kind == HostAnswer::Kind::Error) {
        throw std::runtime_error("setHUD failed: " + answer.message.toStdString());
    }
}

QCoro::Task<Json> HomeModel::setLaunchAtLogin(bool on) {
    Json arguments = Json::object();
    arguments[channels::native::key::kEnabled] = on;
    const HostAnswer answer = co_await ports_.native.call(
        QString::fromLatin1(channels::native::host_method::kSetLaunchAtLogin), std::move(arguments));
    // Only a non-empty object from the host replaces the stored login item. Otherwise that item
    // stays as it was and the caller gets a substitute with the same three keys, so performSetting
    // can read either one alike.
    if (answer.kind == HostAnswer::Kind::Value && answer.value.is_object() && !answer.value.empty()) {
        setLoginItem(answer.value);
        co_return answer.value;
    }
    co_return Json{{"supported", false}, {"enabled", false}, {"status", "Start at login isn’t available here."}};
}

// The local flag follows the backend: it changes only after the request has succeeded. When the
// request throws, the exception stops here, the old value stays and a notice is shown.
QCoro::Task<void> HomeModel::changePrivateSpeech(bool on) {
    bool saved = false;
    Json body = Json::object();
    body["allow_private_speech"] = on;
    try {
        co_await ports_.backend.request(QStringLiteral("/speech/settings"), std::move(body));
        saved = true;
    } catch (...) {
    }
    if (saved) {
        setAllowPrivateSpeech(on);
    } else {
        notify(QStringLiteral("Could not save speech preferences."));
    }
}

// Turns an exception from mailAction into a failed outcome carrying its error text, so a mail
// problem becomes an ordinary answer and doesn't send the turn into failTurn.
QCoro::Task<Json> HomeModel::performMailAction(Json action) {
    std::exception_ptr failure;
    try {
        co_return co_await mailAction(std::move(action));
    } catch (...) {
        failure = std::current_exception();
    }
    co_return mailOutcome(false, errorText(failure), false);
}

// Checks the connection before looking at "op", so no operation reaches the mail controller
// without one. An op that has no branch of its own goes to mail.act and runNative at the end.
QCoro::Task<Json> HomeModel::mailAction(Json action) {
    MailControllerApi& mail = ports_.mail;
    if (!mail.connected()) {
        co_return mailOutcome(false, QStringLiteral("Mail isn’t connected yet. Open the Mail room to connect it."),
                              false);
    }
    const QString op = textAt(action, "op");
    if (op == u"check") {
        co_await mail.check(false);
        // After the fetch the request is rebuilt as a "list" so that the reply describes the mail
        // just fetched; only the account is carried over from the original action.
        Json listing = Json{{"op", "list"}};
        if (const Json* account = fieldOf(action, "account")) listing["account"] = *account;
        const Json answer = co_await mail.act(listing);
        QString message = replyOf(answer);
        // A desktop mail error is added behind the reply and doesn't make the check fail, since
        // the rest of the listing still stands. It is left out when desktop mail is switched off.
        if (const auto error = mail.desktopMailError(); error && mail.desktopMailEnabled()) message += u' ' + *error;
        co_return mailOutcome(true, message, isTrueAt(answer, "private"));
    }
    if (op == u"send") {
        // Sending needs a held draft with a non-null id, the same id in the action and an explicit
        // confirmation. If draft 6 was confirmed but draft 7 is held by now, nothing is sent.
        const auto draft = mail.draft();
        const Json* held = draft ? fieldOf(*draft, "id") : nullptr;
        const Json* asked = fieldOf(action, "draft");
        if (held && !held->is_null() && asked && *held == *asked && isTrueAt(action, "confirmed")) {
            const QString sent = co_await mail.send();
            co_return mailOutcome(true, sent, false);
        }
        co_return mailOutcome(false, QStringLiteral("There is no reply waiting to be sent."), false);
    }
    if (op == u"remind") {
        const Json answer = co_await mail.act(action);
        // The mail answer is only a middle step: its "reminder" object is itself a reminder action
        // and is carried out like one. Without it the reply is returned as a failure, usually a
        // question back to the user.
        if (const Json* reminder = fieldOf(answer, "reminder"); reminder && reminder->is_object()) {
            co_return co_await reminders::performReminderAction(ports_.reminders, *reminder, ports_.clock.now());
        }
        const Json* reply = fieldOf(answer, "reply");
        co_return outcomeOf(false,
                            reply && reply->is_string() ? json::toQString(*reply) : QStringLiteral("Which email?"));
    }
    if (op == u"read" || op == u"summary") {
        // Fetches when there was no fetch yet or the last one is too old. The comparison is
        // strict: at exactly 120 s the mail still counts as fresh, at 121 s it is fetched again.
        const auto fetched = mail.lastFetch();
        if (!fetched || ports_.clock.nowInstant() - *fetched > kMailFreshFor) co_await mail.check(false);
    }
    const Json answer = co_await mail.act(action);
    const bool done = co_await mail.runNative(answer);
    QString message = replyOf(answer);
    // The desktop mail error replaces the reply only when the native step did not succeed; after a
    // success the reply stands even if an error is recorded.
    if (const auto error = mail.desktopMailError(); !done && error) message = *error;
    co_return mailOutcome(done, message, isTrueAt(answer, "private"));
}

// An empty result means the text is no memory command, and askZivo passes it on to the backend; a
// string is the complete answer. Memory is loaded only after the text has parsed as a command, so
// ordinary requests don't wait for it.
QCoro::Task<std::optional<QString>> HomeModel::memoryAnswer(QString text) {
    MemoryControllerApi& memory = ports_.memory;
    const std::optional<MemoryCommand> command = memory.parseCommand(text);
    if (!command) co_return std::nullopt;
    if (!memory.loaded()) co_await memory.load();
    switch (command->kind) {
        case MemoryCommand::Kind::resume:
            if (memory.enabled()) {
                co_await memory.resume();
                co_return QStringLiteral("Memory is on again.");
            }
            // Resuming ends a pause but doesn't switch Memory on; when it is off, the user is led
            // to the room where that is done.
            if (mounted_) emit roomRequested(QStringLiteral("memory"));
            co_return QStringLiteral("Memory is off. Turn it on in the Memory room first.");
        case MemoryCommand::Kind::pause:
            if (!memory.enabled()) co_return QStringLiteral("Memory is off. Nothing is being saved.");
            co_await memory.pauseForAnHour();
            co_return QStringLiteral("Memory is paused for an hour.");
        case MemoryCommand::Kind::remindItem: {
            // The list kept by the last tasks command comes first, so that a position refers to
            // what was read out. Today's top items stand in when that list is empty.
            Json points = memory.readOut();
            if (!points.is_array() || points.empty()) points = memory.topItems(co_await memory.todayItems());
            if (!points.is_array() || points.empty()) {
                co_return QStringLiteral("There is nothing in Memory to remind you of.");
            }
            const auto count = static_cast<long long>(points.size());
            // Positions count from 0, and -1 means the last one: with three points, -1 gives index
            // 2. Position 3 is out of range and gets the sentence with the count.
            const long long index = command->position == -1 ? count - 1 : command->position;
            if (index >= 0 && index < count) {
                const Json outcome = co_await memoryReminder(points[std::size_t(index)]);
                co_return textAt(outcome, "message");
            }
            co_return QStringLiteral("I only have %1 important %2.").arg(count).arg(count == 1 ? "thing" : "things");
        }
        case MemoryCommand::Kind::decide: {
            const Json answer = co_await memory.search(command->topic);
            co_return memory.spokenSearchAnswer(command->topic, answer);
        }
        case MemoryCommand::Kind::tasks: {
            if (!memory.enabled()) co_return QStringLiteral("Memory is off, so I have no notes from today.");
            const Json items = co_await memory.todayItems();
            Json top = memory.topItems(items);
            // With seven top items the last two are dropped. The cut list is kept for remindItem,
            // and an empty array is stored when there is none, so an older list can't be picked
            // from by mistake.
            if (top.is_array() && top.size() > kMostReadOut) top.erase(top.begin() + kMostReadOut, top.end());
            memory.setReadOut(top.is_array() ? top : Json::array());
            co_return memory.spokenItems(items);
        }
    }
    co_return std::nullopt;
}

QCoro::Task<Json> HomeModel::memoryReminder(Json item) {
    // One reading of the clock serves both building and performing the reminder, so a relative
    // time can't shift between the two steps.
    const LocalDateTime now = ports_.clock.now();
    Json outcome =
        co_await reminders::performReminderAction(ports_.reminders, ports_.memory.reminderAction(item, now), now);
    if (mounted_) publish();
    co_return outcome;
}

}  // namespace zivo::assistant
