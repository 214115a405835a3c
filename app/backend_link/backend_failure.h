#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace zivo::assistant {

// A failure meant for the user: it carries the one sentence to show, such as
// the backend's refusal or "The answer stopped early.".
class PlainFailure : public std::runtime_error {
public:
    explicit PlainFailure(const QString& sentence);
    QString sentence() const;
};

// The backend cannot serve requests now, and the sentence says why and what
// to do: it answered 503, or the helper knows it is not there or must not be
// asked.
class BackendUnavailable : public PlainFailure {
public:
    using PlainFailure::PlainFailure;
};

// The backend could not be asked, or its answer could not be read. Which kind
// decides whether a streamed exchange is repeated on the plain path.
class BackendTransportFailure : public std::runtime_error {
public:
    enum class Kind {
        NoConnection,  // refused, closed, or lost on the way
        TimedOut,      // a connect, head or body limit ran out
        Protocol,      // the HTTP exchange itself went wrong
        Malformed,     // the body is not strict UTF-8, or not a JSON object
    };

    BackendTransportFailure(Kind kind, const QString& detail);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The sentence for the user: a plain failure's own sentence, and
// "Could not reach the backend." for every other failure.
QString errorText(const std::exception_ptr& failure);

// Whether nothing took the connection at the backend's address, or the
// backend went away during the exchange: it is not running, or is being
// started again.
bool backendDown(const std::exception_ptr& failure);

// Whether the failure is a BackendUnavailable.
bool backendUnavailable(const std::exception_ptr& failure);

}  // namespace zivo::assistant
