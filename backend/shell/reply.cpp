/*
 * Builds each kind of reply by setting the kind and the fields that go with it, leaving the rest
 * at the struct's defaults, such as status 200 for bytes and streams.
 */
#include "backend/shell/reply.h"

namespace zivo::shell {

Reply Reply::ofJson(nlohmann::json body, int status) {
    Reply reply;
    reply.kind = Kind::Json;
    reply.status = status;
    reply.json = std::move(body);
    return reply;
}

Reply Reply::error(int status, std::string_view sentence) {
    return ofJson(nlohmann::json{{"error", std::string(sentence)}}, status);
}

Reply Reply::ofBytes(std::string contentType, std::string data, HeaderList headers) {
    Reply reply;
    reply.kind = Kind::Bytes;
    reply.contentType = std::move(contentType);
    reply.bytes = std::move(data);
    reply.headers = std::move(headers);
    return reply;
}

// The reply shares ownership, so the text lives at least as long as the reply; `bytes` stays
// empty, and body() falls back to it when `data` is null.
Reply Reply::ofShared(std::string contentType, std::shared_ptr<const std::string> data) {
    Reply reply;
    reply.kind = Kind::Bytes;
    reply.contentType = std::move(contentType);
    reply.shared = std::move(data);
    return reply;
}

// The producer is only stored here, so what it captures must still be alive when it runs.
Reply Reply::ofStream(std::string contentType, HeaderList headers, StreamProducer producer) {
    Reply reply;
    reply.kind = Kind::Stream;
    reply.contentType = std::move(contentType);
    reply.headers = std::move(headers);
    reply.producer = std::move(producer);
    return reply;
}

Reply Reply::bare(int status) {
    Reply reply;
    reply.kind = Kind::Empty;
    reply.status = status;
    return reply;
}

}  // namespace zivo::shell
