/*
 * Runs `pactl` step by step: the default sink's name, the list of sinks as JSON, then a level and
 * a mute command where the planned change has them. The first step that fails ends the run with
 * none, and a level already set by then stays set.
 */
#include "host/services/desktop_control/status/pactl_volume.h"

#include <chrono>

namespace zivo::host::desktop_control {
namespace {

constexpr std::chrono::seconds kPactlLimit{5};

}  // namespace

// A program that cannot be run and a nonzero exit both become none. Success without output is an
// empty string, which still counts as a value, so the set commands can be tested by it.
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
    const QStringList getDefault{QStringLiteral("get-default-sink")};
    const auto defaultSink = co_await pactl(getDefault);
    // The output ends in a line break, which must go before the name is looked up in the JSON and
    // passed back as an argument.
    const QString sink = defaultSink ? defaultSink->trimmed() : QString();
    if (sink.isEmpty()) co_return std::nullopt;
    const QStringList listSinks{QStringLiteral("--format=json"), QStringLiteral("list"), QStringLiteral("sinks")};
    const auto sinks = co_await pactl(listSinks);
    const auto state = sinks ? pactlSinkState(sinks->toUtf8(), sink) : std::nullopt;
    if (!state) co_return std::nullopt;
    // The answer is worked out here, before the commands run; the sink is not read again
    // afterwards.
    const VolumeChange change = volumeChange(request, *state);
    if (change.level) {
        // The percent sign matters: "40%" is a share of full volume, while a bare 40 would be a
        // raw volume value.
        const QStringList setVolume{QStringLiteral("set-sink-volume"), sink, QString::number(*change.level) + u'%'};
        if (!co_await pactl(setVolume)) co_return std::nullopt;
    }
    if (change.muted) {
        const QStringList setMute{QStringLiteral("set-sink-mute"), sink,
                                  *change.muted ? QStringLiteral("1") : QStringLiteral("0")};
        if (!co_await pactl(setMute)) co_return std::nullopt;
    }
    co_return change.answer;
}

}  // namespace zivo::host::desktop_control
