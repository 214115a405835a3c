#include "host/services/permissions/zivo_permissions.h"
#include "channels/permissions_channel.h"

namespace zivo::host {

ZivoPermissions::ZivoPermissions(engine::MessengerEnd& messenger)
    : channel_(std::make_unique<engine::MethodChannel>(messenger, QString::fromLatin1(channels::permissions::kName))) {
    channel_->setMethodCallHandler(
        [](const engine::MethodCall&, std::unique_ptr<engine::MethodResult> result) { result->notImplemented(); });
}

std::optional<bool> ZivoPermissions::granted(const QString& kind) const {
    Q_UNUSED(kind);
    return std::nullopt;
}

}  // namespace zivo::host
