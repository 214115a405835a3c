#include "host/services/mail/zivo_mail.h"
#include "channels/mail_channel.h"

namespace zivo::host {

ZivoMail::ZivoMail(engine::MessengerEnd& messenger)
    : channel_(std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(channels::mail::kName))) {
    channel_->setMethodCallHandler(
        [](const engine::MethodCall&, std::unique_ptr<engine::MethodResult> result) { result->notImplemented(); });
}

}  // namespace zivo::host
