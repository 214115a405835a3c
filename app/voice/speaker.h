#pragma once

#include "app/settings/buddy_settings.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace zivo::voice {

// The buddy's speaking voice as the reminder services hold it. Only what the
// running app asks of it today; speaking, previews and the voice list join
// when the screens that use them land.
class Speaker {
public:
    virtual ~Speaker() = default;
    // Takes the voice settings for the lines to come; says nothing.
    virtual void apply(const BuddySettings& settings) = 0;
    // Says the text in the buddy's voice; completes when the line has been
    // spoken or cut off, and fails with the voice's reason when speaking
    // fails. `force` speaks even where the buddy would stay quiet.
    virtual QCoro::Task<void> say(QString text, bool force = false) = 0;
};

}  // namespace zivo::voice
