/*
 * Plays a scripted run of the delivery controller and prints what happens as JSON lines.
 * runDelivery builds and starts a harness, throws away its start-up output and hands a Script to
 * runStepScript. Script::step reads one step's words, turns them into a call on the harness, its
 * controller, host, scheduler or buddy, then pumps the harness and prints the lines it has
 * gathered. The harness is the one shared state, so a step acts on whatever the steps before it
 * left behind. Words that do not read are reported by throwing StepError.
 */
#include "app/delivery/testing/delivery_harness.h"
#include "app/tools/delivery_probe/desktop_options.h"
#include "app/tools/delivery_probe/step_script.h"
#include "app/tools/probe/probe_command.h"
#include "testing/channels/encodable_json.h"
#include "testing/qt/qt_test_support.h"

#include <QTextStream>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace zivo::probe {
namespace {

using delivery::testing::DeliveryHarness;
using reminders::ReminderAction;
using reminders::ReminderEvent;

LocalDateTime localTime(const QString& text) {
    const auto value = LocalDateTime::parse(text);
    if (!value) throw StepError(QStringLiteral("not a local date-time: ") + text);
    return *value;
}

double number(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    // The whole word must be a number, and the finiteness test turns away "inf" and "nan", which
    // would have no meaning as a duration.
    if (!ok || !std::isfinite(value)) throw StepError(QStringLiteral("not a number: ") + text);
    return value;
}

int level(const std::vector<StepWord>& words, std::size_t at) {
    // The level is optional and counts as 0 when the word is missing. A word that is there must be
    // a whole number.
    if (words.size() <= at) return 0;
    bool ok = false;
    const int value = words[at].text.toInt(&ok);
    if (!ok) throw StepError(QStringLiteral("not a level: ") + words[at].text);
    return value;
}

Microseconds secondsOf(double seconds) {
    // The cast cuts off anything below a microsecond: 1.5 becomes 1,500,000 and 0.0000019 becomes
    // 1.
    return std::chrono::duration_cast<Microseconds>(std::chrono::duration<double>(seconds));
}

QString jsonText(const StepWord& word, const char* what) {
    // Refuses both a word that carries no JSON value and one whose value is something other than a
    // string. The what argument names the offending part in the message.
    if (!word.json || !word.json->is_string()) throw StepError(QStringLiteral("%1 must be a JSON string").arg(what));
    return QString::fromStdString(word.json->get<std::string>());
}

void need(const std::vector<StepWord>& words, std::size_t count, const char* form) {
    // The count includes the verb itself, so "now LOCAL" needs 2. Extra words pass this check;
    // steps with options look at those themselves.
    if (words.size() < count) throw StepError(QStringLiteral("expected: ") + QString::fromLatin1(form));
}

// Carries out steps on a harness it refers to but does not own, so the harness must outlive it.
class Script {
public:
    explicit Script(DeliveryHarness& h) : h_(h) {}

    void step(const std::vector<StepWord>& words) {
        // Needs at least one word, since the verb is read without a check.
        const QString& verb = words[0].text;
        if (verb == u"now") {
            need(words, 2, "now LOCAL");
            h_.setNow(localTime(words[1].text));
        } else if (verb == u"reminder") {
            reminder(words);
        } else if (verb == u"host") {
            host(words);
        } else if (verb == u"fail") {
            need(words, 2, "fail snooze|markDone|dismiss");
            const QString& call = words[1].text;
            // The name is checked here so that a misspelt call stops with an error instead of
            // being passed on to the scheduler.
            if (call != u"snooze" && call != u"markDone" && call != u"dismiss") {
                throw StepError(QStringLiteral("unknown scheduler call: ") + call);
            }
            h_.scheduler().failNext(call);
        } else if (verb == u"buddy") {
            buddy(words);
        } else if (verb == u"fired" || verb == u"open") {
            // Both verbs share one form with the ID straight after the verb. The "event" step
            // below puts the action first, so its ID is the third word.
            need(words, 2, "fired|open ID [LEVEL]");
            h_.emitEvent(ReminderEvent{words[1].text, verb == u"fired" ? ReminderAction::fired : ReminderAction::open,
                                       level(words, 2), false});
        } else if (verb == u"event") {
            need(words, 3, "event done|snooze|dismiss ID");
            const QString& action = words[1].text;
            // Done is the starting value, so the last branch of the chain has just to refuse words
            // other than "done".
            ReminderAction kind = ReminderAction::done;
            if (action == u"snooze") {
                kind = ReminderAction::snooze;
            } else if (action == u"dismiss") {
                kind = ReminderAction::dismiss;
            } else if (action != u"done") {
                throw StepError(QStringLiteral("unknown scheduler event: ") + action);
            }
            h_.emitEvent(ReminderEvent{words[2].text, kind, 0, false});
        } else if (verb == u"custom") {
            need(words, 4, "custom ID TITLE-JSON LINE-JSON [fail-snooze] [fail-done]");
            bool failSnooze = false;
            bool failDone = false;
            // Options start at the fifth word and may come in any order; repeating one changes
            // nothing.
            for (std::size_t i = 4; i < words.size(); ++i) {
                if (words[i].text == u"fail-snooze") {
                    failSnooze = true;
                } else if (words[i].text == u"fail-done") {
                    failDone = true;
                } else {
                    throw StepError(QStringLiteral("unknown custom option: ") + words[i].text);
                }
            }
            h_.run(h_.controller().openCustom(h_.custom(words[1].text, jsonText(words[2], "TITLE"),
                                                        jsonText(words[3], "LINE"), failSnooze, failDone)),
                   QStringLiteral("custom"));
        } else if (verb == u"pre-roll") {
            need(words, 2, "pre-roll ID");
            // The task is run directly because its result is needed for the printed line. Pumping
            // and flushing before that line puts the output caused by the pre-roll ahead of its
            // result. The shared pump and flush at the end of the step still follow.
            const bool started = zivo::testing::runTask(h_.controller().preRoll(words[1].text));
            h_.pump();
            flush();
            printJson(Json{{"t", h_.t()}, {"preRoll", started}});
        } else if (verb == u"shown") {
            h_.controller().deliveryShown();
        } else if (verb == u"landed") {
            need(words, 2, "landed ID");
            h_.controller().entranceLanded(words[1].text);
        } else if (verb == u"overlay-done") {
            need(words, 2, "overlay-done ID");
            h_.controller().entranceOverlayDone(words[1].text);
        } else if (verb == u"done") {
            h_.run(h_.controller().done(), QStringLiteral("done"));
        } else if (verb == u"snooze") {
            need(words, 2, "snooze SECONDS");
            // The step gives seconds, with fractions allowed, whereas the snooze length in a
            // popup-action is in minutes.
            h_.run(h_.controller().snooze(secondsOf(number(words[1].text))), QStringLiteral("snooze"));
        } else if (verb == u"dismiss") {
            h_.run(h_.controller().dismiss(), QStringLiteral("dismiss"));
        } else if (verb == u"finish") {
            h_.controller().finish();
        } else if (verb == u"popup-action") {
            popupAction(words);
        } else if (verb == u"resumed") {
            h_.controller().onResumed();
        } else if (verb == u"advance") {
            need(words, 2, "advance SECONDS");
            const double seconds = number(words[1].text);
            // Zero is accepted.
            if (seconds < 0) throw StepError(QStringLiteral("time only moves on"));
            h_.advance(secondsOf(seconds));
        } else if (verb == u"print") {
            // Lines still waiting are printed first, so the state appears after the events that
            // led to it. Returning here skips the pump, so printing does not itself move the run
            // on.
            flush();
            printJson(h_.state());
            return;
        } else {
            throw StepError(QStringLiteral("unknown step: ") + verb);
        }
        // Work the step set going is pumped before its lines are collected, so its output comes
        // before that of the next step.
        h_.pump();
        flush();
    }

    void flush() {
        for (const Json& line : h_.take()) printJson(line);
    }

private:
    void reminder(const std::vector<StepWord>& words) {
        // Two checks give two messages: "reminder ID TITLE" has three words and is told that the
        // due time is missing, while anything shorter gets the full form.
        if (words.size() < 3) throw StepError(QStringLiteral("expected: reminder ID TITLE-JSON DUE-LOCAL"));
        if (words.size() < 4) throw StepError(QStringLiteral("a reminder needs a due time"));
        reminders::Reminder::Changes changes;
        for (std::size_t i = 4; i < words.size(); ++i) {
            const QString& option = words[i].text;
            if (option.startsWith(u"snoozed=")) {
                // "snoozed=" is eight characters long, so mid(8) leaves the date-time, which is
                // read by the same rules as the due time.
                changes.snoozedUntil = localTime(option.mid(8));
            } else if (option == u"completed") {
                // Stamped with the store clock's current reading, so the step itself carries no
                // completion time.
                changes.completedAt = h_.store().clock().now();
            } else {
                throw StepError(QStringLiteral("unknown reminder option: ") + option);
            }
        }
        // The title and due time are parsed before putReminder is called, so a step with a bad one
        // stores nothing.
        h_.putReminder(
            h_.reminder(words[1].text, jsonText(words[2], "TITLE"), localTime(words[3].text)).copyWith(changes));
    }

    void host(const std::vector<StepWord>& words) {
        need(words, 3, "host popup true|false or host overlay GEOMETRY-JSON|none");
        if (words[1].text == u"popup") {
            if (words[2].text != u"true" && words[2].text != u"false") {
                throw StepError(QStringLiteral("host popup takes true or false"));
            }
            // After the check above the word is either true or false, so one comparison gives the
            // boolean the host will answer with.
            h_.host().answer(QStringLiteral("showReminderPopup"), words[2].text == u"true");
        } else if (words[1].text == u"overlay") {
            if (words[2].json && words[2].json->is_object()) {
                h_.host().answer(QStringLiteral("showBuddyOverlay"), zivo::testing::fromJson(*words[2].json));
            } else if (words[2].text == u"none") {
                // "none" makes the host answer with an empty value in place of a geometry.
                h_.host().answer(QStringLiteral("showBuddyOverlay"), engine::EncodableValue());
            } else {
                throw StepError(QStringLiteral("host overlay takes a geometry object or none"));
            }
        } else {
            throw StepError(QStringLiteral("unknown host answer: ") + words[1].text);
        }
    }

    void buddy(const std::vector<StepWord>& words) {
        need(words, 2, "buddy strip-x X|none or buddy PLACE");
        buddy_stage::ActiveBuddy& buddy = h_.buddy();
        const QString& what = words[1].text;
        if (what == u"strip-x") {
            need(words, 3, "buddy strip-x X|none");
            // "none" clears the position; any other word must be a finite number.
            buddy.setStripX(words[2].text == u"none" ? std::nullopt : std::optional<double>(number(words[2].text)));
        } else if (what == u"strip") {
            // Takes both halves of the way home, the return and the arrival. The "returning" step
            // makes the first call alone and so leaves him on his way.
            buddy.returnToStrip();
            buddy.arrivedHome();
        } else if (what == u"returning") {
            buddy.returnToStrip();
        } else if (what == u"stage") {
            buddy.toStage();
        } else if (what == u"climbing") {
            buddy.startClimb(nullptr);
        } else if (what == u"dragging") {
            buddy.startDrag(nullptr);
        } else {
            throw StepError(QStringLiteral("unknown place: ") + what);
        }
    }

    void popupAction(const std::vector<StepWord>& words) {
        need(words, 3, "popup-action ID done|snooze|dismiss|other [MINUTES]");
        const QString& action = words[2].text;
        // "other" is let through and sent as it stands, so a script can show how an action outside
        // the three named ones is handled.
        if (action != u"done" && action != u"snooze" && action != u"dismiss" && action != u"other") {
            throw StepError(QStringLiteral("unknown pop-up action: ") + action);
        }
        engine::EncodableMap args{{"reminderId", words[1].text}, {"action", action}};
        // The minutes key is present just when the step gives a fourth word. The value is cut to a
        // whole number, so 7.9 is sent as 7.
        if (words.size() > 3) args.set("minutes", static_cast<std::int32_t>(number(words[3].text)));
        h_.host().send(QStringLiteral("popupAction"), args);
    }

    DeliveryHarness& h_;
};

int runDelivery(const ProbeArgs& args) {
    DeliveryHarness::Options options;
    options.reduceMotion = args.flag(QStringLiteral("--reduce-motion"));
    // Comes before the harness is built because the constructor takes the options. A refusal ends
    // the command with the reason.
    if (auto refused = readDesktopOptions(args, options)) return fail(*refused);
    DeliveryHarness harness(options);
    // The setting is changed before start, so the harness starts with the runner already off.
    if (args.flag(QStringLiteral("--no-runner"))) turnRunnerOff(harness);
    harness.start();
    harness.take();  // the harness's own start-up is not part of the run

    Script script(harness);
    return runStepScript(script);
}

const bool runCommandRegistered =
    registerProbeCommand("run", &runDelivery, {"--display", "--home"}, {"--reduce-motion", "--no-runner"});

}  // namespace
}  // namespace zivo::probe
