#pragma once

namespace zivo::engine {

class MessengerEnd;

// A platform service the app uses (notifications, time zone, system speech,
// dictation, preferences). A plug-in that speaks over channels creates them
// on the host end when it is registered; one the app calls directly needs
// nothing there.
class EnginePlugin {
public:
    virtual ~EnginePlugin() = default;
    virtual void registerWith(MessengerEnd& hostMessenger) { (void)hostMessenger; }
};

}  // namespace zivo::engine
