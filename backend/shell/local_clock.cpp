/*
 * Takes the system time, breaks it down in the machine's own time zone and formats it as text.
 */
#include "backend/shell/local_clock.h"

namespace zivo::shell {

std::tm localClockNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant call fills our own struct, so threads share no static result.
    localtime_r(&now, &local);
    return local;
}

std::string localDay() {
    const std::tm local = localClockNow();
    char text[16];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d", &local));
}

std::string localLogTime() {
    const std::tm local = localClockNow();
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%d/%b/%Y %H:%M:%S", &local));
}

}  // namespace zivo::shell
