#pragma once

#include "engine/method_channel.h"

#include <memory>

namespace zivo::host {

class MainWindow;

// Creates `zivo/window` on the host end and installs its handler. The handler
// holds the window weakly: once the window is gone every call answers null.
std::unique_ptr<engine::MethodChannel> setUpWindowChannel(MainWindow& window, engine::MessengerEnd& messenger);

}  // namespace zivo::host
