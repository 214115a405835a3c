#include "host/services/desktop_control/status/pactl_volume.h"

#include <chrono>

namespace zivo::host::desktop_control {
namespace {

const QString kDefaultSink = QStringLiteral("@DEFAULT_SINK@");
constexpr std::chrono::seconds kPactlLimit{5};

}  // namespace

QCoro::Task<std::optional<QString>> PactlVolume::pactl(QStringList arguments) {
    try {
        platform::ProcessRequest request;
        request.program = pactl_;
        request.arguments = std::move(arguments);
        request.timeout = kPactlLimit;
        const platform::ProcessOutcome outcome = co_await runner_.run(std::move(request));
        if (outcome.exitCode != 0) co_return std::nullopt;
        co_return outcome.output;
    } catch (const platform::ProcessFailure&) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<VolumeReading>> PactlVolume::run(VolumeRequest request) {
    if (pactl_.isEmpty()) co_return std::nullopt;
    const QStringList getVolume{QStringLiteral("get-sink-volume"), kDefaultSink};
    const auto volumeText = co_await pactl(getVolume);
    const QStringList getMute{QStringLiteral("get-sink-mute"), kDefaultSink};
    const auto muteText = co_await pactl(getMute);
    const auto level = volumeText ? pactlVolumeLevel(*volumeText) : std::nullopt;
    const auto muted = muteText ? pactlMuted(*muteText) : std::nullopt;
    if (!level || !muted) co_return std::nullopt;
    const VolumeChange change = volumeChange(request, {*level, *muted});
    if (change.level) {
        const QStringList setVolume{QStringLiteral("set-sink-volume"), kDefaultSink,
                                    QString::number(*change.level) + u'%'};
        if (!co_await pactl(setVolume)) co_return std::nullopt;
    }
    if (change.muted) {
        const QStringList setMute{QStringLiteral("set-sink-mute"), kDefaultSink,
                                  *change.muted ? QStringLiteral("1") : QStringLiteral("0")};
        if (!co_await pactl(setMute)) co_return std::nullopt;
    }
    co_return change.answer;
}

}  // namespace zivo::host::desktop_control
