/*
 * Carries mail calls to the host over a method channel of their own, leaving the encoding and the
 * sorting of answers to the shared callChannel.
 */
#include "app/host_link/mail_host.h"

#include "app/host_link/voice_channel_host.h"
#include "channels/mail_channel.h"

namespace zivo::mail {

using assistant::HostAnswer;

MailChannelHost::MailChannelHost(engine::MessengerEnd& appEnd)
    : channel_(appEnd, QString::fromLatin1(channels::mail::kName)) {}

QCoro::Task<HostAnswer> MailChannelHost::call(QString method, Json arguments) {
    return assistant::callChannel(channel_, std::move(method), std::move(arguments));
}

}  // namespace zivo::mail
