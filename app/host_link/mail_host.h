#pragma once

#include "app/base/json_value.h"
#include "app/host_link/host_voice.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace zivo::mail {

// The host's mail bridge as the controller calls it: the methods of
// channels/mail_channel.h with JSON-shaped arguments. The answer tells apart
// a host without the bridge, an error the host answered and a value.
class MailHost {
public:
    virtual ~MailHost() = default;
    virtual QCoro::Task<assistant::HostAnswer> call(QString method, Json arguments) = 0;
};

// `zivo/mail` on the app's end of the engine's messenger.
class MailChannelHost final : public MailHost {
public:
    explicit MailChannelHost(engine::MessengerEnd& appEnd);
    QCoro::Task<assistant::HostAnswer> call(QString method, Json arguments) override;

private:
    engine::MethodChannel channel_;
};

}  // namespace zivo::mail
