/*
 * Takes the text under "error" from a JSON object; invalid JSON, another top-level type or a value
 * that is not text gives nullopt.
 */
#include "host/services/voice/reply/backend_error.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zivo::host {

std::optional<QString> backendErrorSentence(const QByteArray& body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) return std::nullopt;
    const QJsonValue error = document.object().value(QStringLiteral("error"));
    if (!error.isString()) return std::nullopt;
    return error.toString();
}

}  // namespace zivo::host
