/*
 * Takes the `zivo/mail` channel and answers every call on it as not implemented, whatever its
 * method or arguments.
 */
#include "host/runner/zivo_mail.h"

namespace zivo::host {

ZivoMail::ZivoMail(engine::MessengerEnd& messenger)
    : channel_(std::make_unique<engine::MethodChannel>(messenger, QStringLiteral("zivo/mail"))) {
    channel_->setMethodCallHandler(
        [](const engine::MethodCall&, std::unique_ptr<engine::MethodResult> result) { result->notImplemented(); });
}

}  // namespace zivo::host
