#pragma once

#include <stdexcept>
#include <string>

namespace zivo::shell {

// A refusal whose sentence is meant for the user: the handler answers it as
// {"error": sentence} with the given status.
class RequestError : public std::runtime_error {
public:
    RequestError(int status, const std::string& sentence) : std::runtime_error(sentence), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// A request whose fields have the wrong type or value and that no path turns
// into its own sentence; answered as 400 "Invalid request".
class InvalidRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kNotFound = "Not found";
inline constexpr const char* kInvalidRequest = "Invalid request";
inline constexpr const char* kCouldNotSave = "Could not save changes";

}  // namespace zivo::shell
