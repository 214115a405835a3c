#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zivo::host {

// The backend's own sentence in a failed speech answer (`{"error": "..."}`);
// none when the body is not that form.
std::optional<QString> backendErrorSentence(const QByteArray& body);

}  // namespace zivo::host
