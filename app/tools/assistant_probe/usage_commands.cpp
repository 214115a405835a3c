// The header's AI usage texts: `usage-label`, `usage-details`, `format-count`,
// `format-cost`.
#include "app/assistant/usage_text.h"
#include "app/tools/assistant_probe/probe_inputs.h"

namespace zivo::assistant::probe {
namespace {

// Refuses in two stages: `many` is already refused as JSON, while `"1"` is valid JSON but a string
// and is refused here. Both throw Rejected, so a caller needs the catch around it. Whole numbers
// are converted to double, which is exact up to 2 to the power of 53.
double numberArgument(const QString& text) {
    const Json value = jsonArgument(text, "NUMBER");
    if (!value.is_number()) throw Rejected{QStringLiteral("NUMBER must be a number")};
    return value.get<double>();
}

int runUsageLabel(const ProbeArgs& args) {
    try {
        if (args.positional.size() != 1) {
            return fail(QStringLiteral("usage: assistant-probe usage-label USAGE-JSON [--compact]"));
        }
        // Any valid JSON is passed on; its shape isn't checked here, so `[]` gives no label
        // instead of an error.
        const auto label =
            usageLabel(jsonArgument(args.positional[0], "USAGE-JSON"), args.flag(QStringLiteral("--compact")));
        // No label is printed as null, which keeps it apart from an empty text.
        printJson(Json{{"label", label ? json::fromQString(*label) : Json()}});
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

int runUsageDetails(const ProbeArgs& args) {
    try {
        if (args.positional.size() != 1) {
            return fail(QStringLiteral("usage: assistant-probe usage-details USAGE-JSON [--model NAME]"));
        }
        const QString details =
            usageDetails(jsonArgument(args.positional[0], "USAGE-JSON"), args.option(QStringLiteral("--model")));
        Json lines = Json::array();
        // The text comes as one string with newlines and is split into a list. Empty parts are
        // kept, so a blank line would appear as an empty text.
        for (const QString& line : details.split(u'\n')) lines.push_back(json::fromQString(line));
        printJson(Json{{"lines", lines}});
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

int runFormatCount(const ProbeArgs& args) {
    try {
        if (args.positional.size() != 1) return fail(QStringLiteral("usage: assistant-probe format-count NUMBER"));
        // The argument is read before anything is printed, so a refused number leaves only the
        // error.
        printJson(Json{{"text", json::fromQString(formatCount(numberArgument(args.positional[0])))}});
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

int runFormatCost(const ProbeArgs& args) {
    try {
        if (args.positional.size() != 1) return fail(QStringLiteral("usage: assistant-probe format-cost NUMBER"));
        printJson(Json{{"text", json::fromQString(formatCost(numberArgument(args.positional[0])))}});
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

// The list of options with values is empty here, because --compact is a flag and belongs in the
// list after it.
[[maybe_unused]] const bool label = zivo::probe::registerProbeCommand("usage-label", &runUsageLabel, {}, {"--compact"});
[[maybe_unused]] const bool details = zivo::probe::registerProbeCommand("usage-details", &runUsageDetails, {"--model"});
[[maybe_unused]] const bool count = zivo::probe::registerProbeCommand("format-count", &runFormatCount);
[[maybe_unused]] const bool cost = zivo::probe::registerProbeCommand("format-cost", &runFormatCost);

}  // namespace
}  // namespace zivo::assistant::probe
