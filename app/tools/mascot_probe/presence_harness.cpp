/*
 * Turns scripted words into calls on a BuddyPresence whose time moves only when a script says so.
 * now_ is the single clock: the fake timers read and set it, and the stopwatches of the mouth and
 * of the presence read it by reference, so one `advance` moves them together. step() parses and
 * applies a line, and state() reports the outcome, including how many change signals have arrived.
 */
#include "app/tools/mascot_probe/presence_harness.h"

#include "app/buddy_stage/presence_mood.h"
#include "app/tools/mascot_probe/probe_values.h"

#include <cmath>
#include <variant>

namespace zivo::probe {

namespace {

using buddy_stage::VoiceSnapshot;

// A JSON text written after a step's verb: the rest of the line.
std::optional<Json> jsonAfterVerb(const QStringList& words) {
    // The line was already split on blanks, so joining with one space rebuilds the JSON but
    // shortens runs of blanks inside its strings: "a  b" arrives as "a b".
    const QString text = QStringList(words.mid(1)).join(QLatin1Char(' '));
    // The last argument turns exceptions off, so malformed JSON comes back as a discarded value
    // that the next check can catch.
    const Json value = Json::parse(text.toStdString(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

}  // namespace

std::variant<VoiceSnapshot, QString> snapshotFromJson(const QString& text) {
    const Json value = Json::parse(text.toStdString(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) return QStringLiteral("a snapshot is a JSON object");
    // Starts from the defaults on each call, so an update replaces the whole snapshot:
    // {"wake":true} after {"enabled":true} does not carry `enabled` over.
    VoiceSnapshot snapshot;
    for (const auto& [key, field] : value.items()) {
        // A key selects the member to write: `flag` for the booleans, `words` for the texts. At
        // most one is set, and when both stay null the key is unknown and the whole snapshot is
        // refused, which catches a misspelt field. A new snapshot field needs a line in one of
        // these two chains.
        bool* flag = key == "enabled"        ? &snapshot.enabled
                     : key == "wake"         ? &snapshot.wake
                     : key == "thinking"     ? &snapshot.thinking
                     : key == "speaking"     ? &snapshot.speaking
                     : key == "followUp"     ? &snapshot.followUp
                     : key == "conversation" ? &snapshot.conversation
                                             : nullptr;
        QString* words = key == "mode"      ? &snapshot.mode
                         : key == "request" ? &snapshot.request
                         : key == "reply"   ? &snapshot.reply
                                            : nullptr;
        const QString name = QString::fromStdString(key);
        if (flag) {
            if (!field.is_boolean()) return name + QStringLiteral(" is not true or false");
            *flag = field.get<bool>();
        } else if (words) {
            if (!field.is_string()) return name + QStringLiteral(" is not a text");
            *words = json::toQString(field);
        } else {
            return QStringLiteral("not a snapshot field: ") + name;
        }
    }
    return snapshot;
}

// The initialisers rely on the order of the members in the class: now_ comes first because the
// timers and both stopwatches refer to it, and timers_, mouth_ and busy_ stand ready before
// presence_ is built from them. The callbacks hold `this`, and the stopwatches a reference to
// now_, so a harness has to stay at its address.
PresenceHarness::PresenceHarness(const ProbeArgs& args)
    : timers_({[this] { return now_; }, [this](std::chrono::microseconds t) { now_ = t; }}),
      mouth_(std::make_unique<Stopwatch>(now_), timers_),
      busy_(args.flag(QStringLiteral("--busy"))),
      presence_({.timers = timers_, .clock = std::make_unique<Stopwatch>(now_), .mouth = mouth_, .busy = [this] {
                     return busy_;
                 }}) {
    presence_.configure(args.flag(QStringLiteral("--muted")), !args.flag(QStringLiteral("--no-react")));
    // Connected after configure, so signals from the initial setup are not counted;
    // `notifications` starts from 0 for the script's own steps.
    QObject::connect(&presence_, &buddy_stage::BuddyPresence::changed, [this] { ++notifications_; });
    notifications_ = 0;
}

std::optional<QString> PresenceHarness::step(const QStringList& words) {
    const QString& verb = words.first();
    const auto n = words.size();
    // The word count is part of each match. A known verb with the wrong number of words, such as
    // `settle now`, falls to the last branch and is reported as no step at all.
    if (verb == QLatin1String("update") && n >= 2) {
        const auto snapshot = snapshotFromJson(QStringList(words.mid(1)).join(QLatin1Char(' ')));
        if (const auto* error = std::get_if<QString>(&snapshot)) return *error;
        presence_.update(std::get<VoiceSnapshot>(snapshot));
    } else if (verb == QLatin1String("failed") && n == 1) {
        presence_.failed();
    } else if ((verb == QLatin1String("silent") || verb == QLatin1String("other-voice")) && n >= 2) {
        const auto text = jsonAfterVerb(words);
        if (!text || !text->is_string()) return verb + QStringLiteral(" takes a JSON text");
        if (verb == QLatin1String("silent")) {
            presence_.answeredSilently(json::toQString(*text));
        } else {
            // Starts the shared mouth directly, without telling the presence, so the mouth moves
            // for a speaker other than the presence's own voice.
            mouth_.start(buddy::LipSyncTimeline::approximate(json::toQString(*text)));
        }
    } else if (verb == QLatin1String("settle") && n == 1) {
        presence_.settle();
    } else if (verb == QLatin1String("configure") && n == 3) {
        const auto flag = [](const QString& w) -> std::optional<bool> {
            if (w == QLatin1String("true")) return true;
            if (w == QLatin1String("false")) return false;
            return std::nullopt;
        };
        const auto muted = flag(words[1]);
        const auto reacts = flag(words[2]);
        if (!muted || !reacts) return QStringLiteral("expected configure MUTED REACTS, each true or false");
        presence_.configure(*muted, *reacts);
    } else if (verb == QLatin1String("advance") && n == 2) {
        // The limit also keeps the conversion in range: 1e9 ms is 1e12 microseconds, well within
        // 64 bits. Fractions are kept to the microsecond, so 1.5 advances by 1500.
        const auto ms = parseNumber(words[1]);
        if (!ms || *ms < 0 || *ms > 1e9) return QStringLiteral("expected advance MS, from 0 to 1e9");
        timers_.advance(std::chrono::microseconds(std::llround(*ms * 1000)));
    } else {
        return std::nullopt;
    }
    // An empty text, not an absent one: the step was recognised and applied.
    return QString();
}

Json PresenceHarness::state() {
    const auto bubble = presence_.bubble();
    // Stays JSON null when there is no bubble, so the `bubble` key is present in the output either
    // way.
    Json bubbleJson = nullptr;
    if (bubble)
        bubbleJson = Json{{"mood", json::fromQString(buddy_stage::presenceMoodName(bubble->mood))},
                          {"text", json::fromQString(bubble->text)},
                          {"dots", bubble->dots},
                          {"thought", bubble->thought}};
    // `t` is in milliseconds, the unit `advance` takes: 1500 microseconds print as 1.5.
    return Json{{"t", double(now_.count()) / 1000.0},
                {"mood", json::fromQString(buddy_stage::presenceMoodName(presence_.mood()))},
                {"shownMood", json::fromQString(buddy_stage::presenceMoodName(presence_.shownMood()))},
                {"bubble", bubbleJson},
                {"progress", presence_.progress()},
                {"notifications", notifications_},
                {"lipSync", presence_.lipSyncing()}};
}

}  // namespace zivo::probe
