/*
 * Tells whether each ITEM is unlocked on the day of --date, given an optional birthday, and prints
 * the answers as one object.
 */
#include "app/buddy/model/wardrobe.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/mascot_probe/wardrobe_dates.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

int runWardrobe(const ProbeArgs& args) {
    if (args.positional.isEmpty())
        return fail(QStringLiteral("usage: mascot-probe wardrobe --date YYYY-MM-DD [--birthday YYYY-MM-DD] ITEM..."));
    QString error;
    const auto day = readWardrobeDay(args, &error);
    if (!day) return fail(error);
    Json unlocked = Json::object();
    // The item text is the key, so an ITEM given twice appears once in the output.
    for (const QString& item : args.positional)
        unlocked[item.toStdString()] = buddy::Wardrobe::isUnlocked(item, day->now, day->birthday);
    printJson(Json{{"unlocked", unlocked}});
    return 0;
}

[[maybe_unused]] const bool wardrobeCommandRegistered =
    registerProbeCommand("wardrobe", &runWardrobe, {"--date", "--birthday"});

}  // namespace
}  // namespace zivo::probe
