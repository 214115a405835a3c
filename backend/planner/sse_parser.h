// Server-sent events read incrementally: bytes go in as they arrive from the
// network, whole events come out as soon as their blank line is in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::planner {

struct ServerEvent {
    std::string event;  // the `event:` field, empty when absent
    std::string data;   // the `data:` lines joined by line breaks
};

// Far above any event the model service sends; a line or an event that
// grows past it is a broken stream, not something to keep in memory.
inline constexpr std::size_t kLargestServerEvent = 4 * 1024 * 1024;

class SseParser {
public:
    // The events completed by this piece. A line or an event may be split
    // across pieces at any byte, also between "\r" and "\n". Once a line or
    // an event outgrows kLargestServerEvent nothing more is read.
    std::vector<ServerEvent> feed(std::string_view piece);
    bool overflowed() const { return overflowed_; }

private:
    void takeLine(std::string_view line, std::vector<ServerEvent>& out);

    std::string line_;
    bool afterCarriageReturn_ = false;
    ServerEvent current_;
    bool hasData_ = false;
    bool overflowed_ = false;
};

}  // namespace zivo::planner
