/*
 * Finds the reminder named by a clicked notification and hands it to a callback, then forwards the
 * response to the wrapped delegate. The payload parsing is static and uses no proxy state.
 */
#include "host/services/desktop/notification_proxy.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zivo::host::desktop {

ZivoNotificationProxy::ZivoNotificationProxy(platform::NotificationCentreDelegate* wrapped,
                                             std::function<void(const QString&)> onOpen)
    : wrapped_(wrapped), onOpen_(std::move(onOpen)) {}

void ZivoNotificationProxy::didReceive(const platform::NotificationResponse& response) {
    // No action is the default one: the user clicked the notification itself.
    if (!response.actionId) {
        if (const auto id = reminderId(response.payload)) {
            onOpen_(*id);
        }
    }
    // Outside the click check on purpose: button answers and clicks without an identifier are
    // forwarded too.
    if (wrapped_ != nullptr) {
        wrapped_->didReceive(response);
    }
}

std::optional<QString> ZivoNotificationProxy::reminderId(const std::optional<QString>& payload) {
    if (!payload) {
        return std::nullopt;
    }
    const QString trimmed = payload->trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    if (!trimmed.startsWith(QLatin1Char('{'))) {
        return trimmed;
    }
    const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8());
    // Text that opens with a brace but is not a valid object, such as "{abc", is still taken as a
    // bare identifier.
    if (!document.isObject()) {
        return trimmed;
    }
    const QJsonObject object = document.object();
    QJsonValue value = object.value(QLatin1String("reminderId"));
    // Undefined means the key is absent. A `reminderId` of null is present, so it does not fall
    // back to `id` and ends as the text "null".
    if (value.isUndefined()) {
        value = object.value(QLatin1String("id"));
    }
    if (value.isUndefined()) {
        return std::nullopt;
    }
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        // Seventeen significant digits are enough to tell any two doubles apart, and 'g' drops
        // trailing zeros: 42 gives "42", while 0.1 gives "0.10000000000000001".
        return QString::number(value.toDouble(), 'g', 17);
    }
    // Booleans, null, lists and maps in their JSON form; the app writes none.
    if (value.isBool()) {
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (value.isArray()) {
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    }
    if (value.isObject()) {
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return QStringLiteral("null");
}

}  // namespace zivo::host::desktop
