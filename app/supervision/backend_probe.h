#pragma once

#include "app/base/json_value.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace zivo::supervision {

// One GET of the backend for the helper's own checks. Answers the decoded
// object of a 200 answer, the marker {"_status": 404} for a 404, and nothing
// for any other status, a body that is not a JSON object, a failure or a
// time-out. Never fails.
class BackendProbe {
public:
    virtual ~BackendProbe() = default;
    virtual QCoro::Task<std::optional<Json>> get(QString path, std::chrono::milliseconds limit) = 0;
};

bool isNotFoundMarker(const Json& answer);

// The probe over HTTP to `base`; `limit` bounds the connection, the wait for
// the answer and each pause while its body arrives.
class HttpBackendProbe final : public BackendProbe {
public:
    explicit HttpBackendProbe(QUrl base);
    ~HttpBackendProbe() override;

    QCoro::Task<std::optional<Json>> get(QString path, std::chrono::milliseconds limit) override;

private:
    QString base_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace zivo::supervision
