#pragma once

#include "app/assistant/turn_ports.h"
#include "app/buddy_stage/buddy_presence.h"

namespace zivo::assistant {

// The home window's voice loop told to the buddy's presence, the one the
// strip's presence layer draws.
class BuddyPresenceLink final : public BuddyPresenceSink {
public:
    explicit BuddyPresenceLink(buddy_stage::BuddyPresence& presence) : presence_(presence) {}

    void answeredSilently(const QString& reply) override { presence_.answeredSilently(reply); }
    void failed() override { presence_.failed(); }
    void configure(bool silenced, bool reactsToVoice) override { presence_.configure(silenced, reactsToVoice); }
    void update(const buddy_stage::VoiceSnapshot& snapshot) override { presence_.update(snapshot); }
    void setInputLevel(double level) override { presence_.setLevel(level); }
    void setVoiceAvailable() override { presence_.setVoiceAvailable(true); }
    void settle() override { presence_.settle(); }

private:
    buddy_stage::BuddyPresence& presence_;
};

}  // namespace zivo::assistant
