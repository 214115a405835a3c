#pragma once

// One delivery as the card sub-commands describe it, for `stage-card` and the
// card's sheets.

#include "app/delivery/delivery.h"
#include "app/delivery/testing/delivery_harness.h"
#include "app/tools/probe/probe_command.h"

#include <QString>

#include <optional>

namespace zivo::probe {

struct StageCardOptions {
    delivery::DeliveryPhase phase = delivery::DeliveryPhase::waiting;
    int nudge = 0;
    std::optional<Microseconds> snoozedFor;
    bool custom = false;
    bool popupForm = true;
    int side = 1;
    std::optional<delivery::BuddyEntrance> entrance;
    bool landed = false;
    QString title = QStringLiteral("Water the plants");
    // A custom delivery's own label of its first button.
    std::optional<QString> doneLabel;
};

// --phase (required), --nudge, --snoozed-seconds, --custom, --form, --side,
// --entrance, --landed, --title. The reason when they do not read.
std::optional<QString> readStageCardOptions(const ProbeArgs& args, StageCardOptions& options);

// The delivery they describe, saying `line`; a custom one is the harness' mail
// alert.
delivery::Delivery stageCardDelivery(delivery::testing::DeliveryHarness& harness, const StageCardOptions& options,
                                     const QString& line = QString());

}  // namespace zivo::probe
