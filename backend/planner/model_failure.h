// Why a model call failed, and the sentence the user hears for it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zivo::planner {

class ModelFailure : public std::runtime_error {
public:
    enum class Kind {
        status,      // the service answered with an HTTP error status
        network,     // no connection, or no answer in time
        unexpected,  // anything else: a failed or cut stream, an unreadable answer
    };

    static ModelFailure ofStatus(long status, std::string_view body);
    static ModelFailure network(const std::string& what) { return {Kind::network, 0, {}, what}; }
    static ModelFailure unexpected(const std::string& what) { return {Kind::unexpected, 0, {}, what}; }

    Kind kind() const { return kind_; }
    long status() const { return status_; }
    // The service's `error.code`, e.g. "insufficient_quota"; empty when none.
    const std::string& code() const { return code_; }

private:
    ModelFailure(Kind kind, long status, std::string code, const std::string& what)
        : std::runtime_error(what), kind_(kind), status_(status), code_(std::move(code)) {}

    Kind kind_;
    long status_;
    std::string code_;
};

// Statuses worth one more try: time-outs, conflicts, rate limits, server trouble.
bool isRetryableStatus(long status);

// The reply of a request whose model call failed.
std::string failureReply(const ModelFailure& failure);

}  // namespace zivo::planner
