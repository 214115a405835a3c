/*
 * Reads and writes a socket through calls that do not block, and does its waiting in poll so that
 * time-outs apply. receive waits first and then reads; send tries first and waits only when the
 * socket has no room. Both report a failure through the error code with a count of 0. writeAll
 * repeats send until its bytes are out.
 */
#include "backend/shell/socket_stream.h"

#include <poll.h>
#include <sys/socket.h>
#include <boost/asio/error.hpp>
#include <cerrno>

namespace zivo::shell {
namespace {

// Waits until `fd` is ready for `events` or the time runs out.
bool waitFor(int fd, short events, std::chrono::milliseconds timeout) {
    pollfd entry{fd, events, 0};
    for (;;) {
        // poll takes a negative time-out as waiting forever, so a negative count becomes 0.
        const auto millis = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, timeout.count()));
        const int ready = ::poll(&entry, 1, millis);
        if (ready >= 0) return ready > 0;
        if (errno != EINTR) return false;
    }
}

boost::system::error_code lastError() {
    return {errno, boost::system::system_category()};
}

}  // namespace

bool SocketStream::waitReadable(std::chrono::milliseconds timeout) const {
    return waitFor(fd_, POLLIN, timeout);
}

std::size_t SocketStream::receive(void* into, std::size_t size, boost::system::error_code& error) {
    error = {};
    // recv would answer 0 here, which is taken for the end of the stream below.
    if (size == 0) return 0;
    for (;;) {
        // Worked out anew each round, so retries use up the same deadline. Rounding up keeps 0.4
        // ms left as 1 ms, not as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(readDeadline_ - Clock::now());
        if (left.count() <= 0 || !waitFor(fd_, POLLIN, left)) {
            error = boost::asio::error::timed_out;
            return 0;
        }
        const ssize_t got = ::recv(fd_, into, size, MSG_DONTWAIT);
        if (got > 0) return static_cast<std::size_t>(got);
        if (got == 0) {
            error = boost::asio::error::eof;
            return 0;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            error = lastError();
            return 0;
        }
    }
}

std::size_t SocketStream::send(iovec* parts, std::size_t count, boost::system::error_code& error) {
    error = {};
    if (count == 0) return 0;
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = count;
    for (;;) {
        const ssize_t sent = ::sendmsg(fd_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) return static_cast<std::size_t>(sent);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            error = lastError();
            return 0;
        }
        if (!waitFor(fd_, POLLOUT, writeTimeout_)) {
            error = boost::asio::error::timed_out;
            return 0;
        }
    }
}

bool SocketStream::writeAll(const char* bytes, std::size_t size) {
    boost::system::error_code error;
    while (size > 0) {
        // send may take only part: of 10 bytes with 4 taken, the next round offers 6, from bytes +
        // 4.
        iovec part{const_cast<char*>(bytes), size};
        const std::size_t sent = send(&part, 1, error);
        if (error) return false;
        bytes += sent;
        size -= sent;
    }
    return true;
}

}  // namespace zivo::shell
