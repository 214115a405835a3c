#pragma once

#include "app/base/local_date_time.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy_stage/mascot_runner_model.h"
#include "app/buddy_stage/views/mascot_runner_painter.h"
#include "app/home_spot/home_spot_layout.h"
#include "app/settings/buddy_settings.h"

#include <QString>

#include <optional>

namespace zivo::strip {

// How the strip fills its runner from the settings, the buddy's home (none
// while he lives along the bottom of the screen), bedtime and the pose held
// for the voice.
struct StripRunnerSetup {
    buddy_stage::MascotRunnerInputs inputs;
    buddy_stage::MascotRunnerLook look;
    QString semanticLabel;
    // A secondary click on him offers "Back to the strip": only with a home.
    bool menu = false;
};

StripRunnerSetup stripRunnerSetup(const BuddySettings& settings, const LocalDateTime& now,
                                  const std::optional<home_spot::HomeSpotLayout>& layout, bool bedtime,
                                  std::optional<buddy::MascotState> holdState);

}  // namespace zivo::strip
