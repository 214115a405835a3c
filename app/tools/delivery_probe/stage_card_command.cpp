/*
 * Prints what the card of one delivery shows and reports, as a single JSON object for the
 * `stage-card` sub-command. The options are read first, and a refusal ends the run before a
 * harness exists. Then one Delivery is built, and its texts, stage inputs and outcome are derived
 * from that same value, so the printed parts describe the same moment. The command is registered
 * while the program's static objects are initialised.
 */
#include "app/buddy/model/mascot_emotion.h"
#include "app/delivery/views/reminder_popup_view.h"
#include "app/delivery/views/stage_card_inputs.h"
#include "app/delivery/views/stage_card_text.h"
#include "app/tools/delivery_probe/stage_card_options.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

using delivery::Delivery;

// runIn leaves the switch by break, so the final return serves it and every path yields a name. An
// entry added without its own case would be printed as runIn.
const char* entryName(buddy_stage::MascotStageEntry entry) {
    switch (entry) {
        case buddy_stage::MascotStageEntry::hidden:
            return "hidden";
        case buddy_stage::MascotStageEntry::landed:
            return "landed";
        case buddy_stage::MascotStageEntry::runIn:
            break;
    }
    return "runIn";
}

const char* actionName(desktop::PopupAction action) {
    switch (action) {
        case desktop::PopupAction::done:
            return "done";
        case desktop::PopupAction::snooze:
            return "snooze";
        case desktop::PopupAction::dismiss:
            return "dismiss";
        case desktop::PopupAction::other:
            break;
    }
    return "other";
}

// The card's words, its buttons and what it asks of the stage for one
// delivery, and what the pop-up reports when it ends.
int runStageCard(const ProbeArgs& args) {
    if (!args.positional.isEmpty())
        return fail(
            QStringLiteral("usage: delivery-probe stage-card --phase arriving|waiting|snoozed|done|dismissed "
                           "[--nudge N] [--snoozed-seconds S] [--custom] [--form popup|window] [--side S] "
                           "[--entrance climb|quickClimb] [--landed] [--title TEXT]"));
    StageCardOptions card;
    // A returned text is the reason for refusal; none means that the options were read.
    if (auto refused = readStageCardOptions(args, card)) return fail(*refused);
    delivery::testing::DeliveryHarness harness;
    const Delivery d = stageCardDelivery(harness, card);
    const auto stage = delivery::stageCardInputs(d, card.popupForm);
    const auto outcome = delivery::PopupOutcome::of(d);
    // The minutes are optional and become a JSON null when the outcome has none. A delivery
    // snoozed for 5400 seconds reports the action snooze with 90 minutes.
    printJson(Json{
        {"title", delivery::StageCardText::title(d).toStdString()},
        {"buttons",
         {{"done", delivery::StageCardText::doneLabel(d).toStdString()},
          {"snooze", delivery::StageCardText::laterLabel(d).toStdString()},
          {"dismiss", delivery::StageCardText::dismissLabel(d).toStdString()}}},
        {"enabled", !d.isClosed()},
        {"stage",
         {{"emotion", buddy::mascotEmotionName(stage.emotion).toStdString()},
          {"startFacingRight", stage.startFacingRight},
          {"exitLeft", stage.exitLeft},
          {"entry", entryName(stage.entry)},
          {"targetHeight", delivery::stageCardTargetHeight(card.popupForm)},
          {"nudgeLevel", stage.nudgeLevel},
          {"snoozed", stage.snoozed},
          {"signText", d.reminder.title().toStdString()}}},
        {"report",
         {{"action", actionName(outcome.action)},
          {"minutes", outcome.minutes ? Json(*outcome.minutes) : Json(nullptr)}}},
    });
    return 0;
}

// The first list holds the names read with args.option, the second those read with args.flag. Keep
// both in step with readStageCardOptions.
[[maybe_unused]] const bool stageCardCommandRegistered = registerProbeCommand(
    "stage-card", &runStageCard,
    {"--phase", "--nudge", "--snoozed-seconds", "--form", "--side", "--entrance", "--title"}, {"--custom", "--landed"});

}  // namespace
}  // namespace zivo::probe
