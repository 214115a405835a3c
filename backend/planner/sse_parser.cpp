/*
 * Assembles server-sent events from network pieces of any size. Characters gather into a line, a
 * finished line updates the event being built, and a blank line releases it. Half-read state stays
 * in the members between calls, so one parser serves one stream.
 */
#include "backend/planner/sse_parser.h"

namespace zivo::planner {

std::vector<ServerEvent> SseParser::feed(std::string_view piece) {
    std::vector<ServerEvent> out;
    for (const char c : piece) {
        if (overflowed_) break;
        if (afterCarriageReturn_) {
            afterCarriageReturn_ = false;
            if (c == '\n') continue;  // the second half of "\r\n"
        }
        if (c == '\r' || c == '\n') {
            afterCarriageReturn_ = c == '\r';
            takeLine(line_, out);
            line_.clear();
        } else {
            line_ += c;
            // Counts the open line plus the data already gathered, so many short data lines are
            // bounded as well as one long line.
            overflowed_ = line_.size() + current_.data.size() > kLargestServerEvent;
        }
    }
    return out;
}

void SseParser::takeLine(std::string_view line, std::vector<ServerEvent>& out) {
    if (line.empty()) {
        // An event without a data line is dropped, and its name doesn't carry over to the next.
        if (hasData_) out.push_back(std::move(current_));
        current_ = ServerEvent{};
        hasData_ = false;
        return;
    }
    if (line.front() == ':') return;  // a comment, e.g. a keep-alive
    const auto colon = line.find(':');
    const std::string_view field = line.substr(0, colon);
    std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    if (field == "event") {
        current_.event = value;
    } else if (field == "data") {
        if (hasData_) current_.data += '\n';
        current_.data += value;
        hasData_ = true;
    }
}

}  // namespace zivo::planner
