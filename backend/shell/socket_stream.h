#pragma once

#include <sys/uio.h>
#include <boost/asio/buffer.hpp>
#include <boost/system/error_code.hpp>
#include <boost/system/system_error.hpp>
#include <chrono>
#include <cstddef>

namespace zivo::shell {

// A connected socket as the synchronous stream the HTTP parser reads and
// writes. Reads end at a deadline that bytes arriving do not move (a client
// sending one byte at a time gets no more time than a fast one); each write
// gets its own time-out.
class SocketStream {
public:
    using Clock = std::chrono::steady_clock;

    SocketStream(int fd, std::chrono::milliseconds writeTimeout) : fd_(fd), writeTimeout_(writeTimeout) {}

    void setReadDeadline(Clock::time_point deadline) { readDeadline_ = deadline; }
    // Whether a byte (or the end of the stream) arrives within `timeout`.
    bool waitReadable(std::chrono::milliseconds timeout) const;

    template <typename MutableBuffers>
    std::size_t read_some(const MutableBuffers& buffers, boost::system::error_code& error) {
        const boost::asio::mutable_buffer first = firstNonEmpty<boost::asio::mutable_buffer>(buffers);
        return receive(first.data(), first.size(), error);
    }
    template <typename MutableBuffers>
    std::size_t read_some(const MutableBuffers& buffers) {
        return orThrow([&](boost::system::error_code& error) { return read_some(buffers, error); });
    }

    // Sends the buffers together, so an answer's head and body leave in one
    // segment instead of waiting for each other's acknowledgement.
    template <typename ConstBuffers>
    std::size_t write_some(const ConstBuffers& buffers, boost::system::error_code& error) {
        iovec parts[kMaxParts];
        std::size_t count = 0;
        for (auto it = boost::asio::buffer_sequence_begin(buffers);
             it != boost::asio::buffer_sequence_end(buffers) && count < kMaxParts; ++it) {
            const boost::asio::const_buffer buffer(*it);
            if (buffer.size() > 0) parts[count++] = {const_cast<void*>(buffer.data()), buffer.size()};
        }
        return send(parts, count, error);
    }
    template <typename ConstBuffers>
    std::size_t write_some(const ConstBuffers& buffers) {
        return orThrow([&](boost::system::error_code& error) { return write_some(buffers, error); });
    }

    // Sends all of `bytes`; false when the client is gone or too slow to take them.
    bool writeAll(const char* bytes, std::size_t size);

private:
    template <typename Buffer, typename Buffers>
    static Buffer firstNonEmpty(const Buffers& buffers) {
        for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers);
             ++it) {
            Buffer buffer(*it);
            if (buffer.size() > 0) return buffer;
        }
        return Buffer();
    }

    template <typename Operation>
    static std::size_t orThrow(Operation operation) {
        boost::system::error_code error;
        const std::size_t done = operation(error);
        if (error) throw boost::system::system_error(error);
        return done;
    }

    std::size_t receive(void* into, std::size_t size, boost::system::error_code& error);
    static constexpr std::size_t kMaxParts = 16;
    std::size_t send(iovec* parts, std::size_t count, boost::system::error_code& error);

    int fd_;
    std::chrono::milliseconds writeTimeout_;
    Clock::time_point readDeadline_ = Clock::time_point::max();
};

}  // namespace zivo::shell
