/*
 * Builds a lip-sync timeline, either estimated from text or taken from an alignment record, and
 * samples it. All the sample times and character indices are read before the timeline is made, so
 * a bad one stops the command early. The result is one object with the totals and two lists of
 * samples, each in the order its options were given.
 */
#include "app/buddy/lipsync/lip_sync_timeline.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

using buddy::LipSyncTimeline;

const char* const kUsage =
    "usage: mascot-probe lipsync (--text TEXT [--rate R] | --alignment ALIGNMENT-JSON) [--at T]... "
    "[--time-of-char I]...";

int runLipsync(const ProbeArgs& args) {
    const auto text = args.option(QStringLiteral("--text"));
    const auto alignment = args.option(QStringLiteral("--alignment"));
    // Equal presence means both or neither were given; exactly one source is required.
    if (!args.positional.isEmpty() || text.has_value() == alignment.has_value())
        return fail(QString::fromLatin1(kUsage));

    std::vector<double> times;
    for (const QString& value : args.values(QStringLiteral("--at"))) {
        const auto t = parseNumber(value);
        if (!t) return fail(QStringLiteral("--at is not a number: ") + value);
        times.push_back(*t);
    }
    std::vector<qint64> indices;
    for (const QString& value : args.values(QStringLiteral("--time-of-char"))) {
        bool ok = false;
        // Whole numbers only: "3.5" is refused, but "-1" reads and goes on to timeOfChar.
        const qint64 index = value.trimmed().toLongLong(&ok);
        if (!ok) return fail(QStringLiteral("--time-of-char is not a whole number: ") + value);
        indices.push_back(index);
    }

    std::optional<LipSyncTimeline> timeline;
    if (text) {
        double rate = 0.5;
        if (const auto given = args.option(QStringLiteral("--rate"))) {
            const auto parsed = parseNumber(*given);
            if (!parsed) return fail(QStringLiteral("--rate is not a number: ") + *given);
            rate = *parsed;
        }
        timeline = LipSyncTimeline::approximate(*text, rate);
    } else {
        // A rate would have no effect on an alignment, so it is refused rather than quietly
        // ignored.
        if (args.option(QStringLiteral("--rate"))) return fail(QStringLiteral("--rate goes with --text only"));
        // Kept in a variable because the parser gets pointers to its start and end, which must
        // belong to the same living buffer.
        const QByteArray utf8 = alignment->toUtf8();
        // The last argument turns exceptions off, so malformed JSON comes back as a discarded
        // value to test for.
        const Json record = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
        if (record.is_discarded()) return fail(QStringLiteral("--alignment is not valid JSON"));
        timeline = LipSyncTimeline::fromAlignment(record);
        // Valid JSON that yields no timeline is an answer, not a failure: it prints null, exits
        // with 0 and skips the requested samples.
        if (!timeline) {
            printJson(Json{{"timeline", nullptr}});
            return 0;
        }
    }

    // The timeline is certain to exist from here on: the text branch assigns one, and the other
    // branch has returned if it got none.
    Json out = Json::object();
    out["total"] = timeline->total();
    out["keys"] = timeline->keys().size();
    out["at"] = Json::array();
    for (const double t : times) {
        const auto shape = timeline->at(t);
        Json entry = Json::object();
        entry["t"] = t;
        entry["viseme"] = json::fromQString(buddy::visemeName(shape.viseme));
        entry["openness"] = shape.openness;
        out["at"].push_back(entry);
    }
    out["timeOfChar"] = Json::array();
    for (const qint64 index : indices) {
        Json entry = Json::object();
        entry["index"] = index;
        entry["t"] = timeline->timeOfChar(index);
        out["timeOfChar"].push_back(entry);
    }
    printJson(out);
    return 0;
}

[[maybe_unused]] const bool lipsyncCommandRegistered =
    registerProbeCommand("lipsync", &runLipsync, {"--text", "--rate", "--alignment", "--at", "--time-of-char"});

}  // namespace
}  // namespace zivo::probe
