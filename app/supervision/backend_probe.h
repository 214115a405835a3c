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

// The status of one answer and its body when that is a JSON object (else
// none); status 0 when nothing answered in time.
struct ProbeAnswer {
    int status = 0;
    std::optional<Json> body;
};

// The helper's own requests of the backend. `get` answers the decoded object
// of a 200 answer, the marker {"_status": 404} for a 404, and nothing for any
// other status, a body that is not a JSON object, a failure or a time-out.
// `post` sends an empty POST and answers whatever came back. Neither fails.
class BackendProbe {
public:
    virtual ~BackendProbe() = default;
    virtual QCoro::Task<std::optional<Json>> get(QString path, std::chrono::milliseconds limit) = 0;
    virtual QCoro::Task<ProbeAnswer> post(QString path, std::chrono::milliseconds limit) = 0;
};

bool isNotFoundMarker(const Json& answer);

// The probe over HTTP to `base`; `limit` bounds the connection, the wait for
// the answer and each pause while its body arrives.
class HttpBackendProbe final : public BackendProbe {
public:
    explicit HttpBackendProbe(QUrl base);
    ~HttpBackendProbe() override;

    QCoro::Task<std::optional<Json>> get(QString path, std::chrono::milliseconds limit) override;
    QCoro::Task<ProbeAnswer> post(QString path, std::chrono::milliseconds limit) override;

private:
    QCoro::Task<ProbeAnswer> send(QString path, std::chrono::milliseconds limit, bool post);

    QString base_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace zivo::supervision
