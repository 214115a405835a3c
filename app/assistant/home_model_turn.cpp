// The assistant turn: one typed or spoken request from the local memory
// commands through the streamed answer, its actions and a paused plan's
// continuations to the chat log and speech.
#include "app/assistant/follow_up.h"
#include "app/assistant/helper_label.h"
#include "app/assistant/home_model.h"
#include "app/assistant/mac_action_rules.h"
#include "app/backend_link/backend_failure.h"
#include "app/base/background_task.h"
#include "app/reminders/actions/open_reminder_titles.h"
#include "app/skills/run_skill_steps.h"
#include "channels/voice_channel.h"

#include <QElapsedTimer>

#include <stdexcept>

namespace zivo::assistant {

namespace host = channels::voice::host_method;

namespace {

// Bounds how often one turn can go back to the backend with step outcomes. After the tenth answer
// the loop ends even if another continuation is offered, and that answer must then hold a reply or
// the turn fails.
constexpr int kMostContinuations = 10;
const QString kSorry = QStringLiteral("Sorry, that didn’t work.");
const QString kHelperDown =
    QStringLiteral("The background helper isn’t running right now, so nothing was done. Try again in a moment.");
const QString kMemoryUnreachable = QStringLiteral("I couldn’t reach Memory. Check that Zivo is connected.");

// Strict on purpose of its callers: only the boolean true matches, while 1, "true" and a missing
// key do not.
bool isTrue(const Json& map, const char* key) {
    if (!map.is_object()) return false;
    const auto it = map.find(key);
    return it != map.end() && *it == Json(true);
}

// Not the opposite of isTrue: a missing key is neither true nor false. runTurn relies on this, as
// an answer without "understood" counts as understood.
bool isFalse(const Json& map, const char* key) {
    if (!map.is_object()) return false;
    const auto it = map.find(key);
    return it != map.end() && *it == Json(false);
}

// The pointer leads into the map itself and is invalid once that map is assigned anew, so runTurn
// looks its fields up again after each continuation.
const Json* field(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    return it != map.end() ? &*it : nullptr;
}

bool isMap(const Json& map, const char* key) {
    const Json* value = field(map, key);
    return value && value->is_object();
}

bool isText(const Json& map, const char* key) {
    const Json* value = field(map, key);
    return value && value->is_string();
}

// Gives an empty string for a missing or non-string value. Use isText where absent and empty must
// be told apart, as for "continuation" and "reply".
QString text(const Json& map, const char* key) {
    const Json* value = field(map, key);
    return value && value->is_string() ? json::toQString(*value) : QString();
}

}  // namespace

// What one turn keeps of its own.
struct HomeModel::Turn {
    QString text;
    TurnFlags flags;
    Json history;
    // The voiceEpoch at the start of the turn, moved forward by turnAction after an app action. A
    // spoken turn whose epoch no longer matches has been overtaken.
    long long epoch = 0;
    // Whether live speech is asked of the backend; onStreamLine ignores a "speech" line when this
    // is false.
    bool speak = false;
    // Set once the host was told to speak the stream, so that runTurn doesn't say the finished
    // reply a second time.
    bool live = false;
    bool actionsRan = false;
    bool actionFailed = false;
    // At least one action only gave information, such as listing reminders; control feedback then
    // treats the answer as informational.
    bool infoRan = false;
    std::optional<bool> flash;  // the outcome flash: true for "done"
};

// A typed turn stays current as long as the window is mounted; a spoken one also needs an
// unchanged voice epoch. Ask again after each wait, because either can change meanwhile.
bool HomeModel::current(const Turn& turn) const {
    return mounted_ && (!turn.flags.spoken || state_.voiceEpoch == turn.epoch);
}

QCoro::Task<void> HomeModel::askZivo(QString request, TurnFlags flags) {
    // Local memory commands are answered without the backend.
    if (!flags.control && !state_.busy) {
        std::optional<QString> reply;
        try {
            reply = co_await memoryAnswer(request);
        } catch (...) {
            // Parsing again tells whose failure this was: a memory command gets the sentence about
            // Memory, while other text leaves reply empty and goes on as a normal turn.
            if (ports_.memory.parseCommand(request)) reply = kMemoryUnreachable;
        }
        if (reply) {
            if (!mounted_) co_return;
            state_.answer = *reply;
            assistant::addMessage(state_.messages, {QStringLiteral("You"), request, std::nullopt});
            assistant::addMessage(state_.messages, {QStringLiteral("Zivo"), *reply, QStringLiteral("Memory")});
            if (flags.spoken) {
                voice_.spokenAnswerShown(state_.muted);
                if (state_.muted) ports_.presence.answeredSilently(*reply);
            }
            publish();
            if (flags.spoken) voice_.endSpokenTurnSoon();
            // Memory answers are spoken as private. A speech failure is ignored because the answer
            // is already in the chat log.
            if (flags.spoken || state_.speakReplies) {
                try {
                    co_await say(*reply, true, true);
                } catch (...) {
                }
            }
            co_return;
        }
    }

    // One turn at a time.
    if (state_.busy) {
        // Only one spoken request is kept, and a newer one replaces it. Before any text has
        // streamed, a spoken request just hears "One moment." and is dropped; a typed one is
        // dropped without a word.
        if (flags.spoken && state_.streaming) {
            state_.queuedSpoken = request;
        } else if (flags.spoken) {
            try {
                co_await say(QStringLiteral("One moment."));
            } catch (...) {
            }
        }
        co_return;
    }

    Turn turn;
    turn.text = request;
    turn.flags = flags;
    turn.epoch = state_.voiceEpoch;
    // Taken before the request joins the chat log, since requestBody sends the request separately
    // as "text" and it would otherwise appear twice.
    turn.history = historyOf(state_.messages);
    if (mounted_) {
        state_.busy = true;
        assistant::addMessage(state_.messages, {QStringLiteral("You"), request, std::nullopt});
        publish();
    }

    std::exception_ptr failure;
    try {
        co_await runTurn(turn);
    } catch (...) {
        // co_await is not allowed inside a catch handler, so the exception is carried out of it
        // and given to failTurn below.
        failure = std::current_exception();
    }
    if (failure) co_await failTurn(turn, failure);

    // The end of every turn that got this far.
    state_.streaming = false;
    if (flags.spoken) voice_.endSpokenTurnSoon();
    if (mounted_) {
        state_.busy = false;
        state_.liveReply.reset();
        publish();
        if (turn.flash && !flags.control) flashOrb(*turn.flash);
    }
    // The slot is emptied before the next turn starts, so the request can't run twice. It starts
    // in the background after busy is cleared, and is discarded if voice was switched off
    // meanwhile.
    const auto queued = std::exchange(state_.queuedSpoken, std::nullopt);
    if (queued && mounted_ && state_.voiceOn) {
        runInBackground(askZivo(*queued, TurnFlags{false, true}), QStringLiteral("queued spoken request"));
    }
}

// Takes the turn from request to spoken reply. It may return early at many points, when the window
// is gone or a spoken turn was overtaken; turn.flash is then still empty and askZivo shows no
// outcome. Failures leave as exceptions.
QCoro::Task<void> HomeModel::runTurn(Turn& turn) {
    const bool control = turn.flags.control;
    const bool spoken = turn.flags.spoken;
    if (backendCheck_ && !backendCheck_->isOpen()) {
        co_await backendCheck_->wait();
        if (!mounted_) co_return;
    }

    if (state_.voiceOn) {
        if (mounted_) {
            voice_.pauseMic();
            publish();
        }
        // The host's pause is awaited before the request goes out, and an error ends the turn
        // here, before anything was sent or done.
        const HostAnswer paused = co_await hostCall(host::kPause);
        if (paused.kind == HostAnswer::Kind::Error) {
            throw std::runtime_error("pause failed: " + paused.message.toStdString());
        }
    }

    const Json body = requestBody(turn);
    QElapsedTimer stopwatch;
    stopwatch.start();
    // Control turns are excluded because they answer through controlFeedback. A typed request with
    // spoken replies off is still spoken while voice is on, unless muted.
    turn.speak = !control && !state_.muted && (state_.speakReplies || spoken || state_.voiceOn);
    const Json extras = {{"speak", turn.speak}, {"voice", json::fromQString(ports_.cloudVoice.voiceChoice())}};
    // Capturing turn by reference works because it lives in askZivo's frame, which waits for this
    // coroutine and so outlasts the stream.
    const auto listener = [this, &turn](const Json& line) { onStreamLine(turn, line); };

    Json result = co_await ports_.backend.assist(QStringLiteral("/assist/stream"), QStringLiteral("/assistant"), body,
                                                 extras, listener);
    const Json* timing = field(result, "timing_ms");
    const Json* firstAgents = field(result, "agents");
    const bool planned = firstAgents && firstAgents->is_array() &&
                         std::find(firstAgents->begin(), firstAgents->end(), Json("Planner")) != firstAgents->end();
    emit debugLine(
        QStringLiteral("ZivoLatency request: %1 ms (backend %2 ms, %3)")
            .arg(stopwatch.elapsed())
            .arg(timing && timing->is_number() ? QString::fromStdString(timing->dump()) : QStringLiteral("?"))
            .arg(planned ? QStringLiteral("Planner") : QStringLiteral("local rules")));
    if (!mounted_) co_return;

    // A list of steps without a plan behind it: a skill, or a request the
    // backend's own rules split.
    const Json* actions = field(result, "actions");
    if (actions && actions->is_array() && !actions->empty() && !isText(result, "continuation")) {
        const QString reply = isText(result, "reply") ? text(result, "reply") : QStringLiteral("Done.");
        const auto ran = co_await skills::runSkillSteps(
            *actions, reply, [this, &turn](Json step) { return turnAction(turn, std::move(step)); },
            [this, &turn] { return !current(turn); });
        // An empty result ends the turn without a reply in the chat. Otherwise the text replaces
        // "reply" and passes through the same display and speech steps as other answers.
        if (!ran) co_return;
        result["reply"] = json::fromQString(*ran);
    }

    // A paused plan: run its steps, send their outcomes, and go on.
    int continuations = 0;
    // Each round runs the offered steps in order, sends their outcomes and takes the new answer as
    // result; the answer without a continuation is the one shown.
    while (isText(result, "continuation") && continuations < kMostContinuations) {
        Json results = Json::array();
        const Json* steps = field(result, "actions");
        const Json list = steps && steps->is_array() ? *steps : Json::array();
        for (const Json& step : list) {
            // Checked before each step, so that steps not yet begun are not carried out for a
            // spoken turn that was overtaken.
            if (spoken && state_.voiceEpoch != turn.epoch) co_return;
            const Json stepOutcome = co_await turnAction(turn, step);
            const bool succeeded = isTrue(stepOutcome, "success");
            const Json* id = field(step, "id");
            results.push_back(Json{{"id", id ? *id : Json()},
                                   {"success", succeeded},
                                   {"message", json::fromQString(text(stepOutcome, "message"))}});
            // Later steps may build on this one, so the round stops, with the failure as its last
            // entry: if the second of three steps fails, two outcomes are sent.
            if (!succeeded) break;
        }
        if (!current(turn)) co_return;
        Json next = Json::object();
        next["continuation"] = result["continuation"];
        next["results"] = std::move(results);
        next["context_app"] = state_.contextApp ? json::fromQString(*state_.contextApp) : Json();
        result = co_await ports_.backend.assist(QStringLiteral("/assist/continue/stream"),
                                                QStringLiteral("/assistant/continue"), next, extras, listener);
        ++continuations;
        if (!mounted_) co_return;
    }

    // A single action.
    if (!isText(result, "reply")) throw std::runtime_error("the answer has no reply");
    QString reply = text(result, "reply");
    Json macAction;
    if (isMap(result, "mac_action") || isMap(result, "app_action")) {
        // Last check before acting: a spoken request that was overtaken, or whose voice mode was
        // switched off, must not trigger its action.
        if (spoken && (state_.voiceEpoch != turn.epoch || !state_.voiceOn)) co_return;
        const bool appAction = isMap(result, "app_action");
        if (isMap(result, "mac_action")) macAction = result["mac_action"];
        // A single-action answer holds its action under the same keys as a plan step, so the whole
        // result can be passed as the step.
        const Json actionOutcome = co_await turnAction(turn, result);
        if (appAction) {
            reply = text(actionOutcome, "message");
            // Carries the privacy of an action's outcome, such as a mail read aloud, into the
            // field that the speech step reads below.
            if (isTrue(actionOutcome, "private")) result["private_reply"] = true;
        } else {
            reply = conciseMacReply(macAction, actionOutcome);
        }
        if (!mounted_) co_return;
        result["reply"] = json::fromQString(reply);
    }

    // Show.
    QStringList agents;
    if (const Json* agentsField = field(result, "agents"); agentsField && agentsField->is_array()) {
        for (const Json& agent : *agentsField) {
            if (agent.is_string()) agents.append(json::toQString(agent));
        }
    }
    if (mounted_) {
        state_.liveReply.reset();
        publish();
        apply(result);
        // Replaces the open question of the previous turn, or clears it when this answer has none.
        // requestBody later weighs it against the followUpUntil set next.
        state_.pending = isText(result, "pending") ? std::optional<QString>(text(result, "pending")) : std::nullopt;
        state_.followUpUntil = ports_.clock.nowInstant() + kFollowUpWindow;
        if (text(result, "action") == u"search") state_.query = text(result, "query");
        assistant::addMessage(state_.messages, {QStringLiteral("Zivo"), reply,
                                                agents.isEmpty() ? std::nullopt : std::optional(helperLabel(agents))});
        publish();
    }
    emit commandSent(turn.text);

    // Outcome.
    const bool succeeded = !isFalse(result, "understood") && !isTrue(result, "ai_error");
    // Once actions ran, their outcome decides the flash, whatever the answer says: an understood
    // request with one failed step flashes as failed.
    turn.flash = turn.actionsRan ? !turn.actionFailed : succeeded;
    if (spoken && !control && mounted_) {
        voice_.spokenAnswerShown(!succeeded || state_.muted);
        if (!succeeded) {
            ports_.presence.failed();
        } else if (state_.muted) {
            ports_.presence.answeredSilently(reply);
        }
        publish();
    }
    runInBackground(loadAIStatus(), QStringLiteral("AI status"));

    const bool privateReply = isTrue(result, "private_reply");
    if (!control) {
        const bool wanted = state_.speakReplies || spoken || state_.voiceOn;
        // An overtaken spoken turn keeps its reply in the chat but doesn't speak it; a typed one
        // is not held back by the epoch.
        if (wanted && !(spoken && !current(turn))) {
            // All three must hold: live speech was started, the final answer confirms it with a
            // speech_id, and it did not fail. Otherwise the whole reply is said now.
            if (turn.live && isText(result, "speech_id") && !state_.liveSpeechFailed) {
                // The host already speaks the live stream.
                if (mounted_) {
                    state_.liveSpokenReply = reply;
                    state_.lastSaid = reply;
                    state_.lastSaidAt = ports_.clock.nowInstant();
                    publish();
                }
            } else {
                co_await say(reply, true, privateReply);
            }
        }
        co_return;
    }

    if (state_.voiceEpoch != turn.epoch || !voice_.controlling()) co_return;
    // Without actions, a reply ending in a question mark is no success for voice control: "Which
    // window?" still waits for the user.
    const bool success = turn.actionsRan ? !turn.actionFailed : (succeeded && !reply.trimmed().endsWith(u'?'));
    // True when no action ran, when one of them gave information, or when the single Mac action is
    // informational; false after actions that only did something.
    const bool informational = !(turn.actionsRan && !turn.infoRan) || isInfoAction(macAction);
    co_await voice_.controlFeedback(success, reply, macAction, informational, privateReply);
}

// Chooses the sentence in order: control turns and an unavailable backend get the error's own
// text, a backend that is down gets kHelperDown, and the rest get kSorry. Speech comes last and
// its failure is swallowed, as the sentence is already in the chat.
QCoro::Task<void> HomeModel::failTurn(Turn& turn, std::exception_ptr failure) {
    if (!mounted_) co_return;
    const bool control = turn.flags.control;
    // The helper's own sentence (a backend that cannot serve, or is not
    // there) says the cause and the way out; it stands for every turn.
    const QString sentence = control || backendUnavailable(failure) ? errorText(failure)
                             : backendDown(failure)                 ? kHelperDown
                                                                    : kSorry;
    if (turn.flags.spoken && !control) {
        voice_.endSpokenTurn();
        ports_.presence.failed();
    }
    state_.answer = sentence;
    assistant::addMessage(state_.messages, {QStringLiteral("Zivo"), sentence, std::nullopt});
    publish();
    flashOrb(false);
    try {
        if (control) {
            if (state_.voiceEpoch == turn.epoch && voice_.controlling()) {
                co_await voice_.controlFeedback(false, sentence, Json(), false, false);
            }
        } else if (state_.voiceOn && state_.voiceEpoch == turn.epoch) {
            co_await say(sentence);
        }
    } catch (...) {
    }
}

QCoro::Task<Json> HomeModel::turnAction(Turn& turn, Json step) {
    const Json* mac = field(step, "mac_action");
    const Json* app = field(step, "app_action");
    // Kept as a bool because mac and app point into step, which is moved away below; neither
    // pointer may be used after that. An app action takes precedence when both are present.
    const bool appAction = app && app->is_object();
    if ((!appAction && mac && mac->is_object() && isInfoAction(*mac)) ||
        (appAction && text(*app, "kind") == u"reminder" && text(*app, "op") == u"list")) {
        turn.infoRan = true;
    }
    Json result = co_await runAction(std::move(step));
    turn.actionsRan = true;
    // Never reset within a turn, so one failed step marks the whole turn as failed even if later
    // ones succeed.
    if (!isTrue(result, "success")) turn.actionFailed = true;
    // The turn's own app actions may switch listening; they do not end it.
    if (appAction) turn.epoch = state_.voiceEpoch;
    co_return result;
}

// Each line is passed on through streamLine, even for an overtaken turn, but only a current turn
// may change the live reply or start speech.
void HomeModel::onStreamLine(Turn& turn, const Json& line) {
    emit streamLine(line);
    if (!current(turn)) return;
    const QString type = text(line, "type");
    if (type == u"delta" && isText(line, "text")) {
        state_.streaming = true;
        state_.liveReply = state_.liveReply.value_or(QString()) + text(line, "text");
        emit liveReplyChanged();
        // Sends the whole text so far, not the new piece: "Hel" and "lo" arrive as "Hel" and then
        // "Hello". Text that came before the "speech" line is thus included in the next message.
        if (turn.live) sendWithoutWaiting(host::kLiveSpeechText, json::fromQString(*state_.liveReply));
    } else if (type == u"speech" && isText(line, "id") && turn.speak) {
        turn.live = true;
        state_.liveSpeechFailed = false;
        voice_.openMic();
        publish();
        sendWithoutWaiting(host::kSpeakLive, Json{{"id", line["id"]}, {"private", isTrue(line, "private")}});
    }
}

Json HomeModel::requestBody(const Turn& turn) const {
    Json body = Json::object();
    body["text"] = json::fromQString(turn.text);
    body["pending"] = pendingForRequest(state_.pending, state_.followUpUntil, ports_.clock.nowInstant());
    body["context_app"] = state_.contextApp ? json::fromQString(*state_.contextApp) : Json();
    body["history"] = turn.history;
    body["settings"] = assistantSettings();
    Json titles = Json::array();
    for (const QString& title : reminders::openReminderTitles(ports_.reminders.store.reminders().value())) {
        titles.push_back(json::fromQString(title));
    }
    body["reminders"] = std::move(titles);
    body["spoken"] = turn.flags.spoken;
    // "mail_context" and "mode" are added only when they apply, while an unknown "context_app" is
    // sent as null.
    if (auto mail = ports_.mail.context()) body["mail_context"] = std::move(*mail);
    if (turn.flags.control) body["mode"] = "control";
    return body;
}

}  // namespace zivo::assistant
