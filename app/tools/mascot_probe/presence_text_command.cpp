/*
 * Applies one of three text-shortening functions, chosen by the first argument, to the second, and
 * prints the result as JSON. It needs no window, clock or script: one call gives one answer. Wrong
 * arguments end in fail() before anything is printed as a result.
 */
#include "app/buddy_stage/presence_text.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

// One of the bubble's shortenings of a text.
int runPresenceText(const ProbeArgs& args) {
    if (args.positional.size() != 2)
        return fail(QStringLiteral(
            "usage: mascot-probe presence-text short-reply|reply-window|transcript-tail TEXT [--progress P]"));
    const QString& kind = args.positional[0];
    const QString& text = args.positional[1];
    // Used by reply-window alone, and 0 when not given. It is parsed before the kind is looked at,
    // so a malformed --progress fails the other two kinds as well. Its range is not checked here.
    double progress = 0;
    if (const auto given = args.option(QStringLiteral("--progress"))) {
        const auto value = parseNumber(*given);
        if (!value) return fail(QStringLiteral("--progress is not a number: ") + *given);
        progress = *value;
    }
    QString shown;
    if (kind == QLatin1String("short-reply")) {
        shown = buddy_stage::shortReply(text);
    } else if (kind == QLatin1String("reply-window")) {
        shown = buddy_stage::replyWindow(text, progress);
    } else if (kind == QLatin1String("transcript-tail")) {
        shown = buddy_stage::transcriptTail(text);
    } else {
        return fail(QStringLiteral("not a shortening: short-reply, reply-window or transcript-tail: ") + kind);
    }
    printJson(Json{{"text", json::fromQString(shown)}});
    return 0;
}

[[maybe_unused]] const bool presenceTextCommandRegistered =
    registerProbeCommand("presence-text", &runPresenceText, {"--progress"});

}  // namespace
}  // namespace zivo::probe
