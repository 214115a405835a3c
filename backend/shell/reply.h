#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zivo::shell {

// Receives the chunks of a streamed answer. `write` sends one chunk at once and
// answers false when the client has gone away (later chunks are dropped).
class StreamSink {
public:
    virtual ~StreamSink() = default;
    virtual bool write(std::string_view chunk) = 0;
};

// Thrown by a producer whose answer must stop short (a service that sends
// without end): the server writes the sentence to its trace log and resets
// the connection, so the client reads a failure instead of a clean end.
class StreamCut : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using StreamProducer = std::function<void(StreamSink&)>;
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One answer of a route. Most answers are a JSON object; the speech paths send
// raw bytes and the streamed assistant paths a body of unknown length.
struct Reply {
    enum class Kind { Json, Bytes, Stream, Empty };

    Kind kind = Kind::Json;
    int status = 200;
    nlohmann::json json = nlohmann::json::object();
    std::string contentType;
    std::string bytes;
    // Bytes shared with other answers (the snapshot's text), sent in place of
    // `bytes` without a copy.
    std::shared_ptr<const std::string> shared;
    HeaderList headers;
    StreamProducer producer;

    static Reply ofJson(nlohmann::json body, int status = 200);
    static Reply error(int status, std::string_view sentence);
    static Reply ofBytes(std::string contentType, std::string data, HeaderList headers = {});
    static Reply ofShared(std::string contentType, std::shared_ptr<const std::string> data);
    // Sent with status 200 and without a length; the connection closes after it.
    static Reply ofStream(std::string contentType, HeaderList headers, StreamProducer producer);
    // A bare status without a body (an unexpected failure).
    static Reply bare(int status);

    // The body of a Bytes answer, wherever it is kept.
    std::string_view body() const { return shared ? std::string_view(*shared) : std::string_view(bytes); }
};

}  // namespace zivo::shell
