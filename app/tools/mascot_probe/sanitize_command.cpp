/*
 * Reads a hat, a top and an accessory, passes them with the given day and birthday through
 * Wardrobe::sanitize, and prints the outfit that comes back as JSON.
 */
#include "app/buddy/model/outfit.h"
#include "app/buddy/model/wardrobe.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/mascot_probe/wardrobe_dates.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

int runSanitize(const ProbeArgs& args) {
    const auto outfitText = args.option(QStringLiteral("--outfit"));
    // Without --outfit the list is empty, so the count of three refuses a left-out option and a
    // short one alike. Empty parts are kept, so "a,,b" still counts as three.
    const QStringList parts = outfitText ? outfitText->split(QLatin1Char(',')) : QStringList();
    if (!args.positional.isEmpty() || parts.size() != 3)
        return fail(QStringLiteral(
            "usage: mascot-probe sanitize --date YYYY-MM-DD [--birthday YYYY-MM-DD] --outfit HAT,TOP,ACCESSORY"));
    QString error;
    const auto day = readWardrobeDay(args, &error);
    if (!day) return fail(error);
    // Read as the settings are read: a name that matches nothing is the default.
    const buddy::Outfit outfit(buddy::mascotHatFromId(parts[0].trimmed()), buddy::mascotTopFromId(parts[1].trimmed()),
                               buddy::mascotAccessoryFromId(parts[2].trimmed()));
    printJson(buddy::Wardrobe::sanitize(outfit, day->now, day->birthday).toJson());
    return 0;
}

[[maybe_unused]] const bool sanitizeCommandRegistered =
    registerProbeCommand("sanitize", &runSanitize, {"--date", "--birthday", "--outfit"});

}  // namespace
}  // namespace zivo::probe
