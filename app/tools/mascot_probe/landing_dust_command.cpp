/*
 * Prints the landing dust as it stands at one moment, as a list of circles with their opacities.
 * The feet point, the unit and the progress are each read and checked in turn, so the first bad
 * one is the one reported. They then go to landingDustPuffs together, and the command keeps no
 * state between runs.
 */
#include "app/buddy_stage/landing_dust.h"
#include "app/tools/mascot_probe/overlay_values.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

// The puffs of the landing dust at one progress.
int runLandingDust(const ProbeArgs& args) {
    const auto feetText = args.option(QStringLiteral("--feet"));
    const auto unitText = args.option(QStringLiteral("--unit"));
    const auto progressText = args.option(QStringLiteral("--progress"));
    if (!args.positional.isEmpty() || !feetText || !unitText || !progressText)
        return fail(QStringLiteral("usage: mascot-probe landing-dust --feet X,Y --unit U --progress P"));
    const auto feet = parsePoint(*feetText);
    if (!feet) return fail(QStringLiteral("--feet is not X,Y: ") + *feetText);
    const auto unit = parseNumber(*unitText);
    // Zero is accepted, so a unit without extent can be asked for; -1 is refused.
    if (!unit || *unit < 0) return fail(QStringLiteral("--unit is not a number, at least 0: ") + *unitText);
    const auto progress = parseNumber(*progressText);
    // Only the form is checked; a progress such as -0.5 or 2 is passed on as given.
    if (!progress) return fail(QStringLiteral("--progress is not a number: ") + *progressText);
    Json puffs = Json::array();
    // No dust at this progress is a valid answer: the list stays empty and is still printed, with
    // exit code 0.
    if (const auto drawn = buddy_stage::landingDustPuffs(*feet, *unit, *progress)) {
        for (const auto& puff : *drawn)
            puffs.push_back(Json{{"x", puff.centre.x()},
                                 {"y", puff.centre.y()},
                                 {"radius", puff.radius},
                                 {"fillOpacity", puff.fillOpacity},
                                 {"strokeOpacity", puff.strokeOpacity}});
    }
    printJson(Json{{"puffs", puffs}});
    return 0;
}

[[maybe_unused]] const bool landingDustCommandRegistered =
    registerProbeCommand("landing-dust", &runLandingDust, {"--feet", "--unit", "--progress"});

}  // namespace
}  // namespace zivo::probe
