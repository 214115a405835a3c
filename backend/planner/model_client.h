// The Responses API of the hosted model service, plain and streamed, with the
// planner's time-out and its one retry.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/upstream/service_address.h"
#include "backend/upstream/upstream_client.h"

namespace zivo::planner {

// The model service's address; ZIVO_TEST_OPENAI_BASE points it at a local fake.
upstream::ServiceAddress modelServiceAddress();

// One client per key. The HTTPS connections are shared with every other
// client of the same UpstreamClient, so a call finds the connection open.
// Thread-safe. Every failure is a ModelFailure.
class ModelClient {
public:
    ModelClient(std::string key, upstream::ServiceAddress address, std::shared_ptr<upstream::UpstreamClient> http);

    // The whole response of one request.
    nlohmann::json respond(const nlohmann::json& payload);
    // The request streamed: each server-sent event's JSON goes to `onEvent` the
    // moment it is in. A connection error or retryable status is tried once
    // more, but only before any byte of the answer arrived.
    void stream(const nlohmann::json& payload, const std::function<void(const nlohmann::json& event)>& onEvent);
    // Looks the model up, only to open the connection ahead of need; no retry.
    void lookUp(const std::string& model);

private:
    upstream::Request request(const std::string& method, const std::string& path, std::string body,
                              bool streamed) const;

    std::string key_;
    upstream::ServiceAddress address_;
    std::shared_ptr<upstream::UpstreamClient> http_;
};

// `make_client`: a client for the key, or none when the key is empty.
std::shared_ptr<ModelClient> makeClient(const std::string& key, const upstream::ServiceAddress& address,
                                        std::shared_ptr<upstream::UpstreamClient> http);

}  // namespace zivo::planner
