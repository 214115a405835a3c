#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace zivo::platform {

// Plays one encoded audio file from memory and meters it. Handlers come on
// the event loop; stop() ends playing without either.
class FilePlayer {
public:
    struct Handlers {
        std::function<void()> finished;
        // The data broke off while playing; what came before it was heard.
        std::function<void(const QString& error)> decodeError;
    };

    virtual ~FilePlayer() = default;
    // Opens the data and starts playing; false when it cannot be opened or
    // does not start.
    virtual bool play(const QByteArray& data, Handlers handlers) = 0;
    virtual void stop() = 0;
    virtual bool playing() const = 0;
    // The loudness of what sounds now, as average power in decibels (0 is
    // full scale); none while nothing plays.
    virtual std::optional<double> averagePower() const = 0;
};

}  // namespace zivo::platform
