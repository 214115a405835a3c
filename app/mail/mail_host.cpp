/*
 * Sends a method call over the mail channel and turns the platform's response into a HostAnswer.
 */
#include "app/mail/mail_host.h"

#include "app/assistant/voice_channel_host.h"
#include "channels/mail_channel.h"

namespace zivo::mail {

using assistant::HostAnswer;

MailChannelHost::MailChannelHost(engine::MessengerEnd& appEnd)
    : channel_(appEnd, QString::fromLatin1(channels::mail::kName)) {}

QCoro::Task<HostAnswer> MailChannelHost::call(QString method, Json arguments) {
    // Null arguments travel as an empty value, not as an empty map.
    const engine::EncodableValue encoded =
        arguments.is_null() ? engine::EncodableValue() : assistant::encodableOf(arguments);
    const engine::MethodResponse response = co_await channel_.invoke(std::move(method), encoded);
    HostAnswer answer;
    if (response.isNotImplemented()) {
        answer.kind = HostAnswer::Kind::NotImplemented;
    } else if (response.isError()) {
        answer.kind = HostAnswer::Kind::Error;
        answer.message = response.errorMessage();
    } else {
        // Sets no kind, so a successful call relies on HostAnswer's default being the value kind.
        answer.value = assistant::jsonOf(response.value());
    }
    co_return answer;
}

}  // namespace zivo::mail
