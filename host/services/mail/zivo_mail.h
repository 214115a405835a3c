#pragma once

#include "engine/method_channel.h"

#include <memory>

namespace zivo::host {

// The mail bridge as far as start-up needs it: `zivo/mail` exists and answers
// not-implemented until the bridge is built.
class ZivoMail {
public:
    explicit ZivoMail(engine::MessengerEnd& messenger);

private:
    std::unique_ptr<engine::MethodChannel> channel_;
};

}  // namespace zivo::host
