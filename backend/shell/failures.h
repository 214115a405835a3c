#pragma once

#include <stdexcept>
#include <string>

namespace zivo::shell {

inline constexpr const char* kNotFound = "Not found";

// Why a feature refuses a request, in the feature's own terms; only the shell
// turns a kind into an HTTP status, so no feature speaks HTTP.
enum class RefusalKind {
    unacceptable,     // the request cannot be carried out as asked
    notFound,         // what the request names does not exist (any more)
    notPermitted,     // the user's own settings forbid it
    serviceFailed,    // a hosted service the request needs failed or answered nothing usable
    notSaved,         // the request's result could not be kept in the data folder
    unauthorized,     // the caller has not shown who it is, or is no longer known
    forbidden,        // the caller may not do this
    conflict,         // the request clashes with the current state (a limit is full)
    tooManyRequests,  // too much is waiting; the same request may work shortly
    unavailable,      // something the request needs cannot be started now
};

// A refusal whose sentence is meant for the user: the handler answers it as
// {"error": sentence} with the status of its kind.
class Refusal : public std::runtime_error {
public:
    static Refusal unacceptable(const std::string& sentence) { return {RefusalKind::unacceptable, sentence}; }
    static Refusal notFound() { return {RefusalKind::notFound, kNotFound}; }
    static Refusal notFound(const std::string& sentence) { return {RefusalKind::notFound, sentence}; }
    static Refusal notPermitted(const std::string& sentence) { return {RefusalKind::notPermitted, sentence}; }
    static Refusal serviceFailed(const std::string& sentence) { return {RefusalKind::serviceFailed, sentence}; }
    static Refusal notSaved(const std::string& sentence) { return {RefusalKind::notSaved, sentence}; }
    static Refusal unauthorized(const std::string& sentence) { return {RefusalKind::unauthorized, sentence}; }
    static Refusal forbidden(const std::string& sentence) { return {RefusalKind::forbidden, sentence}; }
    static Refusal conflict(const std::string& sentence) { return {RefusalKind::conflict, sentence}; }
    static Refusal tooManyRequests(const std::string& sentence) { return {RefusalKind::tooManyRequests, sentence}; }
    static Refusal unavailable(const std::string& sentence) { return {RefusalKind::unavailable, sentence}; }

    RefusalKind kind() const { return kind_; }

private:
    Refusal(RefusalKind kind, const std::string& sentence) : std::runtime_error(sentence), kind_(kind) {}
    RefusalKind kind_;
};

// A request whose fields have the wrong type or value and that no path turns
// into its own sentence; answered as 400 "Invalid request".
class InvalidRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kInvalidRequest = "Invalid request";
inline constexpr const char* kCouldNotSave = "Could not save changes";

}  // namespace zivo::shell
