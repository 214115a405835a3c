// The voice session's pure pieces: the wake phrase, the control phrase, the
// conversation end, the live tail, the short line and the HUD caption.
#include "app/assistant/control_caption.h"
#include "app/assistant/live_conversation.h"
#include "app/assistant/voice_phrases.h"
#include "app/tools/assistant_probe/probe_inputs.h"

namespace zivo::assistant::probe {
namespace {

// The one positional TEXT, or a usage failure.
std::optional<QString> onlyText(const ProbeArgs& args) {
    // Exactly one positional is accepted, so a phrase of several words must arrive as a single
    // argument. Two words passed separately count as two and give nullopt, which the callers turn
    // into their usage message.
    if (args.positional.size() != 1) return std::nullopt;
    return args.positional[0];
}

int runWakeRequest(const ProbeArgs& args) {
    const auto text = onlyText(args);
    if (!text) return fail(QStringLiteral("usage: assistant-probe wake-request TEXT"));
    const auto request = zivoWakeRequest(*text);
    // A missing request prints as JSON null, which keeps it apart from a request that is present
    // but empty.
    printJson(Json{{"request", request ? json::fromQString(*request) : Json()}});
    return 0;
}

int runControlPhrase(const ProbeArgs& args) {
    const auto text = onlyText(args);
    if (!text) return fail(QStringLiteral("usage: assistant-probe control-phrase TEXT"));
    // The same unaltered text goes to the three functions, so the output shows side by side how
    // they judge one phrase.
    printJson(Json{{"phrase", json::fromQString(controlPhrase(*text))},
                   {"start", isControlStart(*text)},
                   {"stop", isControlStop(*text)}});
    return 0;
}

int runConversationEnd(const ProbeArgs& args) {
    const auto text = onlyText(args);
    if (!text) return fail(QStringLiteral("usage: assistant-probe conversation-end TEXT"));
    printJson(Json{{"end", isConversationEnd(*text)}, {"reply", json::fromQString(conversationEndReply(*text))}});
    return 0;
}

// TEXT LIMIT, LIMIT a whole number of at least 1.
int runTextWithLimit(const ProbeArgs& args, const char* name, QString (*shorten)(const QString&, int)) {
    bool ok = false;
    // The count is checked before positional[1] is touched. With a wrong count ok stays false, but
    // the usage message below is returned first.
    const int limit = args.positional.size() == 2 ? args.positional[1].toInt(&ok) : 0;
    if (args.positional.size() != 2) return fail(QStringLiteral("usage: assistant-probe %1 TEXT LIMIT").arg(name));
    // Two kinds of bad limit meet here: "2.5" leaves ok false, while "0" parses and then fails the
    // range check. The shorten function therefore gets a limit of 1 or more.
    if (!ok || limit < 1) return fail(QStringLiteral("LIMIT must be a whole number above 0"));
    printJson(Json{{"text", json::fromQString(shorten(args.positional[0], limit))}});
    return 0;
}

int runLiveTail(const ProbeArgs& args) {
    return runTextWithLimit(args, "live-tail", &liveTail);
}

int runShortLine(const ProbeArgs& args) {
    return runTextWithLimit(args, "short-line", &shortLine);
}

int runControlCaption(const ProbeArgs& args) {
    const QStringList& words = args.positional;
    // The size test comes first, so words[0] exists when it is compared. The match is exact:
    // "True" or "1" gets the usage message.
    if (words.size() < 2 || words.size() > 3 || (words[0] != u"true" && words[0] != u"false")) {
        return fail(QStringLiteral("usage: assistant-probe control-caption true|false TEXT [ACTION-JSON]"));
    }
    try {
        // Without a third word the caption is asked for with a JSON null action. A Rejected thrown
        // inside this block becomes an ordinary failure carrying its reason.
        const Json action = words.size() == 3 ? jsonArgument(words[2], "ACTION-JSON") : Json();
        printJson(Json{{"caption", json::fromQString(controlCaption(words[0] == u"true", words[1], action))}});
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

// These constants exist for the side effect of their initialisers, which register the commands
// during static initialisation. Their values are not read, hence maybe_unused.
[[maybe_unused]] const bool wake = zivo::probe::registerProbeCommand("wake-request", &runWakeRequest);
[[maybe_unused]] const bool phrase = zivo::probe::registerProbeCommand("control-phrase", &runControlPhrase);
[[maybe_unused]] const bool end = zivo::probe::registerProbeCommand("conversation-end", &runConversationEnd);
[[maybe_unused]] const bool tail = zivo::probe::registerProbeCommand("live-tail", &runLiveTail);
[[maybe_unused]] const bool line = zivo::probe::registerProbeCommand("short-line", &runShortLine);
[[maybe_unused]] const bool caption = zivo::probe::registerProbeCommand("control-caption", &runControlCaption);

}  // namespace
}  // namespace zivo::assistant::probe
