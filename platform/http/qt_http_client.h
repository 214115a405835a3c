#pragma once

#include "platform/http/http_client.h"

namespace zivo::platform {

// Each request on a network manager of its own: no cache, cookies or
// credentials carry from one request to the next, and redirects are not
// followed.
class QtHttpClient final : public HttpClient {
public:
    std::unique_ptr<HttpExchange> post(HttpRequest request, HttpHandlers handlers) override;
};

}  // namespace zivo::platform
