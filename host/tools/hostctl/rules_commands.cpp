// The voice's pure decisions, one sub-command each.
#include "app/tools/probe/probe_command.h"
#include "host/services/voice/rules/barge_in.h"
#include "host/services/voice/rules/endpointing.h"
#include "host/services/voice/rules/gap_buffer.h"
#include "host/services/voice/rules/input_level.h"
#include "host/services/voice/rules/latency_line.h"
#include "host/services/voice/rules/listen_retry.h"
#include "host/services/voice/rules/mac_voice_pick.h"
#include "host/services/voice/rules/pcm.h"
#include "host/services/voice/rules/utterance.h"
#include "host/services/voice/rules/voice_choice.h"
#include "host/tools/hostctl/hostctl_inputs.h"

#include <QByteArray>
#include <QRegularExpression>

#include <vector>

namespace zivo::hostctl {
namespace {

using namespace host::voice;
using json::fromQString;
using json::toQString;
using probe::fail;
using probe::printJson;
using probe::ProbeArgs;

Json texts(const QStringList& list) {
    Json out = Json::array();
    for (const QString& text : list) out.push_back(fromQString(text));
    return out;
}

// One positional text, or the reason there is none.
std::optional<QString> onlyText(const ProbeArgs& args) {
    // No text and several texts both come back as nullopt, so a caller has one usage error for the
    // two. An empty argument still counts as one text.
    if (args.positional.size() != 1) return std::nullopt;
    return args.positional.first();
}

// A missing option and one that is not a number look the same here. Callers that must tell them
// apart, as barge and latency do, ask args.option() as well.
std::optional<double> numberOption(const ProbeArgs& args, const char* name) {
    const std::optional<QString> text = args.option(QString::fromLatin1(name));
    return text ? numberOf(*text) : std::nullopt;
}

// Shows four readings of the same text side by side, so a surprising end of utterance can be
// traced to its words, its completeness, the silence it asks for or the wake phrase.
int endpointText(const ProbeArgs& args) {
    const auto text = onlyText(args);
    if (!text) return fail(QStringLiteral("endpoint-text takes one text"));
    printJson({{"words", texts(ZivoEndpointing::words(*text))},
               {"complete", ZivoEndpointing::isCompleteCommand(*text)},
               {"requiredSilence", ZivoEndpointing::requiredSilence(*text)},
               {"wake", ZivoEndpointing::wakeDetection().match(*text).hasMatch()}});
    return 0;
}

// Takes points in time and hands the rule elapsed times. With --at 10, --transcript-at 9 and
// --speech-at 9.5 the rule sees 1 second since the transcript and 0.5 since speech. The order of
// the times is not checked, so a stamp later than --at gives a negative elapsed time.
int endpoint(const ProbeArgs& args) {
    const std::optional<QString> transcript = args.option(QStringLiteral("--transcript"));
    const auto transcriptAt = numberOption(args, "--transcript-at");
    const auto speechAt = numberOption(args, "--speech-at");
    const auto at = numberOption(args, "--at");
    if (!transcript || !transcriptAt || !speechAt || !at || !args.positional.isEmpty()) {
        return fail(
            QStringLiteral("endpoint needs --transcript, and --transcript-at, --speech-at and --at as numbers"));
    }
    printJson({{"deliver", ZivoEndpointing::endsUtterance(*transcript, *at - *transcriptAt, *at - *speechAt)}});
    return 0;
}

int echo(const ProbeArgs& args) {
    const std::optional<QString> reference = args.option(QStringLiteral("--reference"));
    const auto text = onlyText(args);
    if (!reference || !text) return fail(QStringLiteral("echo needs --reference and one text"));
    // The two rules take their texts in opposite order: isEcho() wants the heard text first,
    // removingEcho() the reference first. Both are QStrings, so the compiler would not notice a
    // swap.
    printJson({{"isEcho", ZivoEndpointing::isEcho(*text, *reference)},
               {"removed", fromQString(ZivoEndpointing::removingEcho(*reference, *text))}});
    return 0;
}

int confidence(const ProbeArgs& args) {
    const auto text = onlyText(args);
    const std::optional<Json> values = text ? jsonOf(*text) : std::nullopt;
    // Testing values before is_array() matters, because a missing argument and text that is not
    // JSON both leave it empty.
    if (!values || !values->is_array()) return fail(QStringLiteral("confidence takes a JSON list of numbers"));
    std::vector<float> list;
    for (const Json& value : *values) {
        // One element that is not a number refuses the whole list instead of being skipped, which
        // would shift the mean. An empty list passes and reaches the rule as an empty vector.
        if (!value.is_number()) return fail(QStringLiteral("confidence takes a JSON list of numbers"));
        list.push_back(value.get<float>());
    }
    const std::optional<double> mean = ZivoUtterance::confidence(list);
    // No mean is printed as null, which keeps it distinct from a confidence of 0.
    printJson({{"confidence", mean ? Json(*mean) : Json(nullptr)}});
    return 0;
}

int retry(const ProbeArgs& args) {
    // One limiter sees all the uptimes in the order given, so an answer can depend on the requests
    // before it. A fresh limiter for each uptime would lose that.
    ZivoListenRetry limiter;
    Json granted = Json::array();
    for (const QString& text : args.positional) {
        const auto at = numberOf(text);
        // The answers are printed only after the loop, so one bad uptime ends the command without
        // a partial list.
        if (!at) return fail(QStringLiteral("retry takes uptimes in seconds"));
        granted.push_back(limiter.allow(*at));
    }
    printJson({{"granted", granted}});
    return 0;
}

int gap(const ProbeArgs& args) {
    const std::optional<QString> maxText = args.option(QStringLiteral("--max"));
    // Starting at false lets a missing --max fall into the same error as an unreadable one, since
    // only toLongLong() can set it to true.
    bool ok = false;
    const qint64 max = maxText ? maxText->toLongLong(&ok) : 0;
    if (!ok || max < 0) return fail(QStringLiteral("gap needs --max as a whole number of frames"));
    // Each piece is stored as its position on the command line, so the kept list names the
    // survivors. If the first of three pieces were dropped, it would read 1, 2.
    ZivoGapBuffer<int> buffer(max);
    for (int i = 0; i < args.positional.size(); ++i) {
        const qint64 count = args.positional[i].toLongLong(&ok);
        if (!ok || count < 0) return fail(QStringLiteral("gap takes frame counts as whole numbers"));
        buffer.append(i, count);
    }
    // Read before take(), so the count describes what the buffer still holds.
    const qint64 frames = buffer.frames();
    printJson({{"kept", Json(buffer.take())}, {"frames", frames}});
    return 0;
}

int levels(const ProbeArgs& args) {
    auto floor = numberOption(args, "--floor");
    if (!floor) return fail(QStringLiteral("levels needs --floor as a number"));
    Json steps = Json::array();
    for (const QString& text : args.positional) {
        const auto level = numberOf(text);
        if (!level) return fail(QStringLiteral("levels takes numbers"));
        const LevelStep step = trackLevel(*floor, *level);
        // The floor that comes out of one step goes into the next, so the order of the levels
        // matters and --floor only seeds the first step.
        floor = step.floor;
        steps.push_back({{"speech", step.speech}, {"floor", step.floor}});
    }
    printJson({{"steps", steps}});
    return 0;
}

// Named apart from captureLevel(), the rule it calls: a command of the same name in this namespace
// would get in the way of that call.
int captureLevelCommand(const ProbeArgs& args) {
    const auto text = onlyText(args);
    const std::optional<Json> values = text ? jsonOf(*text) : std::nullopt;
    if (!values || !values->is_array()) return fail(QStringLiteral("capture-level takes a JSON list of samples"));
    std::vector<float> samples;
    for (const Json& value : *values) {
        if (!value.is_number()) return fail(QStringLiteral("capture-level takes a JSON list of samples"));
        samples.push_back(value.get<float>());
    }
    const std::optional<double> level = captureLevel(samples);
    printJson({{"level", level ? Json(*level) : Json(nullptr)}});
    return 0;
}

int barge(const ProbeArgs& args) {
    const std::optional<QString> spoken = args.option(QStringLiteral("--spoken"));
    const auto transcript = onlyText(args);
    // An absent --since means 1 second, but one that is present and not a number stays empty and
    // is refused below. Using the default for both would hide a typing mistake.
    const std::optional<double> since =
        args.option(QStringLiteral("--since")) ? numberOption(args, "--since") : std::optional<double>(1.0);
    if (!spoken || !transcript || !since) {
        return fail(QStringLiteral("barge needs --spoken, one transcript and --since as a number"));
    }
    // The flag is negated: speech counts as recent unless --not-recent is given.
    const ZivoBargeIn::Decision decision =
        ZivoBargeIn::decide(*transcript, *spoken, !args.flag(QStringLiteral("--not-recent")), *since);
    switch (decision.kind) {
        case ZivoBargeIn::Decision::Kind::none:
            printJson({{"decision", "none"}});
            break;
        case ZivoBargeIn::Decision::Kind::stop:
            printJson({{"decision", "stop"}});
            break;
        // Only this decision prints text and echo, the two parts the rule reports for what the
        // user said.
        case ZivoBargeIn::Decision::Kind::user:
            printJson(
                {{"decision", "user"}, {"text", fromQString(decision.text)}, {"echo", fromQString(decision.echo)}});
            break;
    }
    return 0;
}

int pcm(const ProbeArgs& args) {
    const auto text = onlyText(args);
    // The pattern is anchored and works in pairs, so "abc" is refused for its odd digit while an
    // empty argument passes as zero bytes. The check is needed because QByteArray::fromHex() skips
    // characters that are not hexadecimal instead of failing.
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("([0-9A-Fa-f]{2})*")));
    if (!text || !hex.match(*text).hasMatch()) return fail(QStringLiteral("pcm takes bytes as hexadecimal pairs"));
    // Only hexadecimal digits get this far, so toLatin1() loses nothing. "0080" becomes the two
    // bytes 00 and 80.
    const ZivoPCM::Block block = ZivoPCM::floats(QByteArray::fromHex(text->toLatin1()));
    printJson({{"samples", Json(block.samples)}, {"level", block.level}});
    return 0;
}

int latency(const ProbeArgs& args) {
    ReplyTimes times;
    const auto deliveredAt = numberOption(args, "--delivered-at");
    const auto silence = numberOption(args, "--silence");
    const auto requestedAt = numberOption(args, "--requested-at");
    // These three are required, while the first-byte and playing times may be absent, as in a
    // reply that never got that far.
    if (!deliveredAt || !silence || !requestedAt) {
        return fail(QStringLiteral("latency needs --delivered-at, --silence and --requested-at as numbers"));
    }
    times.deliveredAt = *deliveredAt;
    times.deliveredSilence = *silence;
    times.requestedAt = *requestedAt;
    // Pairs each optional option with the address of the field it fills, so both go through the
    // same parsing and the same error.
    for (const auto& [name, field] :
         {std::pair{"--first-byte-at", &times.firstByteAt}, {"--playing-at", &times.playingAt}}) {
        // An absent option leaves its field as ReplyTimes set it up. Without this test the absence
        // would be reported below as a bad number.
        if (!args.option(QString::fromLatin1(name))) continue;
        *field = numberOption(args, name);
        if (!*field) return fail(QStringLiteral("%1 takes a number").arg(QString::fromLatin1(name)));
    }
    printJson({{"line", fromQString(latencyLine(times, args.flag(QStringLiteral("--live"))))}});
    return 0;
}

int voiceValid(const ProbeArgs& args) {
    const auto text = onlyText(args);
    if (!text) return fail(QStringLiteral("voice-valid takes one text"));
    printJson({{"valid", ZivoVoiceChoice::isValid(*text)}});
    return 0;
}

int voiceGender(const ProbeArgs& args) {
    if (args.positional.isEmpty() || args.positional.size() > 2) {
        return fail(QStringLiteral("voice-gender takes a voice and an optional gender"));
    }
    // Without a second argument the rule gets no gender at all. An empty second argument is still
    // passed on as a given one.
    const std::optional<QString> given = args.positional.size() == 2 ? std::optional(args.positional[1]) : std::nullopt;
    printJson({{"gender", fromQString(ZivoVoiceChoice::gender(args.positional[0], given))}});
    return 0;
}

int voicePick(const ProbeArgs& args) {
    const std::optional<QString> wanted = args.option(QStringLiteral("--wanted"));
    const auto text = onlyText(args);
    const std::optional<Json> list = text ? jsonOf(*text) : std::nullopt;
    // The wanted word must match exactly, lower case included. That lets the call to best()
    // compare with "female" alone and take anything else as male.
    if (!wanted || (*wanted != QLatin1String("female") && *wanted != QLatin1String("male")) || !list ||
        !list->is_array()) {
        return fail(QStringLiteral("voice-pick needs --wanted female|male and a JSON list of candidates"));
    }
    std::vector<ZivoMacVoicePick::Candidate> candidates;
    for (const Json& item : *list) {
        // is_object() comes first because value() throws on anything but an object. The null
        // default makes a missing identifier or language fail its string test, and a quality of
        // 1.0 is refused because it is not an integer.
        const bool wellFormed = item.is_object() && item.value("identifier", Json()).is_string() &&
                                item.value("language", Json()).is_string() &&
                                (item.value("female", Json()).is_boolean() || item.value("female", Json()).is_null()) &&
                                item.value("quality", Json()).is_number_integer();
        if (!wellFormed) {
            return fail(QStringLiteral("a candidate is {\"identifier\", \"language\", \"female\", \"quality\"}"));
        }
        const Json& female = item["female"];
        candidates.push_back({toQString(item["identifier"]), toQString(item["language"]),
                              female.is_boolean() ? std::optional(female.get<bool>()) : std::nullopt,
                              item["quality"].get<int>()});
    }
    // No suitable candidate is an ordinary result, printed as a null identifier with exit status
    // 0.
    const std::optional<QString> chosen = ZivoMacVoicePick::best(candidates, *wanted == QLatin1String("female"));
    printJson({{"identifier", chosen ? fromQString(*chosen) : Json(nullptr)}});
    return 0;
}

// Running this initialiser makes the commands known; the constant itself is only a carrier. The
// first list after a handler names options that take a value, the second names flags, and they
// have to agree with what the handler asks for through option() and flag().
const bool rulesCommandsRegistered = [] {
    probe::registerProbeCommand("endpoint-text", &endpointText);
    probe::registerProbeCommand("endpoint", &endpoint, {"--transcript", "--transcript-at", "--speech-at", "--at"});
    probe::registerProbeCommand("echo", &echo, {"--reference"});
    probe::registerProbeCommand("confidence", &confidence);
    probe::registerProbeCommand("retry", &retry);
    probe::registerProbeCommand("gap", &gap, {"--max"});
    probe::registerProbeCommand("levels", &levels, {"--floor"});
    probe::registerProbeCommand("capture-level", &captureLevelCommand);
    probe::registerProbeCommand("barge", &barge, {"--spoken", "--since"}, {"--not-recent"});
    probe::registerProbeCommand("pcm", &pcm);
    probe::registerProbeCommand("latency", &latency,
                                {"--delivered-at", "--silence", "--requested-at", "--first-byte-at", "--playing-at"},
                                {"--live"});
    probe::registerProbeCommand("voice-valid", &voiceValid);
    probe::registerProbeCommand("voice-gender", &voiceGender);
    probe::registerProbeCommand("voice-pick", &voicePick, {"--wanted"});
    return true;
}();

}  // namespace
}  // namespace zivo::hostctl
