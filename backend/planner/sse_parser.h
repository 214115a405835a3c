// Server-sent events read incrementally: bytes go in as they arrive from the
// network, whole events come out as soon as their blank line is in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zivo::planner {

struct ServerEvent {
    std::string event;  // the `event:` field, empty when absent
    std::string data;   // the `data:` lines joined by line breaks
};

class SseParser {
public:
    // The events completed by this piece. A line or an event may be split
    // across pieces at any byte, also between "\r" and "\n".
    std::vector<ServerEvent> feed(std::string_view piece);

private:
    void takeLine(std::string_view line, std::vector<ServerEvent>& out);

    std::string line_;
    bool afterCarriageReturn_ = false;
    ServerEvent current_;
    bool hasData_ = false;
};

}  // namespace zivo::planner
