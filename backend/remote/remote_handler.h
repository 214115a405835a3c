#pragma once
// `RemoteHandler`: the remote server's requests, free of any HTTP library so
// it can be tested directly.

#include <filesystem>
#include <string>

#include "backend/remote/connections.h"
#include "backend/shell/request_handler.h"

namespace zivo::remote {

inline constexpr std::size_t kMaxRemoteBodyBytes = 4096;

class RemoteHandler : public shell::RequestResponder {
public:
    // `address` and `port`: where the server listens; the Host of every
    // request must name them.
    RemoteHandler(Connections& connections, std::string address, int port, std::filesystem::path pageFolder);

    // A repeated Host (400), a foreign Host (403), a method other than GET or
    // POST (404), and the POST gate's Origin (403), Content-Type (415) and
    // Content-Length (400).
    std::optional<shell::Reply> screen(const shell::RequestHead& head) const override;
    // The page's files on GET, the remote's operations on POST. Every answer
    // carries the security headers.
    shell::Reply answer(const shell::RequestHead& head, std::string_view body) const override;
    // The security headers, so the server's own refusals carry them too.
    shell::HeaderList serverRefusalHeaders() const override;

private:
    shell::Reply route(const shell::RequestHead& head, std::string_view body) const;

    Connections& connections_;
    std::string address_;
    int port_;
    std::filesystem::path pageFolder_;
};

}  // namespace zivo::remote
