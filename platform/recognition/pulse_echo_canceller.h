#pragma once

#include "platform/recognition/voice_processing.h"

#include <cstdint>
#include <optional>

namespace zivo::platform {

// The sound server's echo canceller (PulseAudio's module-echo-cancel, also
// offered by PipeWire's PulseAudio service), loaded through libpulse with
// Zivo's own source and sink over the default microphone and output. Each
// switch is one short connection to the server, bounded in time; a canceller
// left behind by an earlier run is unloaded first, and this one is unloaded
// when switched off or destroyed.
class PulseEchoCanceller final : public VoiceProcessing {
public:
    // `allowed`: the user's setting; when false it is never loaded.
    explicit PulseEchoCanceller(bool allowed = true);
    ~PulseEchoCanceller() override;
    PulseEchoCanceller(const PulseEchoCanceller&) = delete;
    PulseEchoCanceller& operator=(const PulseEchoCanceller&) = delete;

    std::optional<QString> setWanted(bool on) override;
    bool active() const override { return module_.has_value(); }
    std::optional<QString> failure() const override { return failure_; }
    QByteArray source() const override;
    QByteArray sink() const override;

    static constexpr const char* kSourceName = "zivo_echo_source";
    static constexpr const char* kSinkName = "zivo_echo_sink";

private:
    bool allowed_;
    std::optional<std::uint32_t> module_;
    std::optional<QString> failure_;
};

}  // namespace zivo::platform
