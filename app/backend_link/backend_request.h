#pragma once

#include "app/backend_link/backend_client.h"

#include <functional>

namespace zivo::assistant {

// The backend request function as the settings sheets take it: a path and,
// for a POST, its body; the decoded answer, or the client's failure.
using BackendRequest = std::function<QCoro::Task<Json>(QString path, std::optional<Json> body)>;

inline BackendRequest requestThrough(BackendClient& client) {
    return
        [&client](QString path, std::optional<Json> body) { return client.request(std::move(path), std::move(body)); };
}

}  // namespace zivo::assistant
