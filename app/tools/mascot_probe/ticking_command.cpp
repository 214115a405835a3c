/*
 * Drives one MascotTicking from steps on standard input, with time given by hand instead of by a
 * running display. The steps start and stop switch the animation; elapsed passes a time to the
 * provider's last ticker and prints the dt that came back through the callback.
 */
#include "app/buddy_stage/mascot_ticking.h"
#include "app/tools/mascot_probe/probe_script.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <cmath>
#include <optional>

namespace zivo::probe {
namespace {

// The frame step of one view, its ticker's callbacks given by hand.
int runTicking(const ProbeArgs& args) {
    if (!args.positional.isEmpty())
        return fail(QStringLiteral("usage: mascot-probe ticking (steps start, stop, elapsed US on standard input)"));
    testing::ManualFrameTickerProvider tickers;
    std::optional<double> passed;
    // The callback writes to passed, so passed must be declared before ticking and outlive it.
    buddy_stage::MascotTicking ticking(tickers, [&passed](double dt) { passed = dt; });
    int step = 0;
    return runScript([&](const QStringList& words) -> std::optional<QString> {
        const QString& verb = words.first();
        if (verb == QLatin1String("start") && words.size() == 1) {
            ticking.setAnimating(true);
        } else if (verb == QLatin1String("stop") && words.size() == 1) {
            ticking.setAnimating(false);
        } else if (verb == QLatin1String("elapsed") && words.size() == 2) {
            const auto us = parseNumber(words[1]);
            // The floor test refuses fractions such as 16666.5 and also NaN, which is unequal to
            // itself. The upper limit keeps the cast to qint64 in range.
            if (!us || *us < 0 || *us != std::floor(*us) || *us > 1e15)
                return QStringLiteral("US is not a whole number of microseconds: ") + words[1];
            ++step;
            // Cleared first, so that a dt from an earlier step is not printed again when this one
            // calls nothing back. The same null is printed when there is no ticker yet.
            passed.reset();
            if (auto* ticker = tickers.last()) ticker->elapsed(std::chrono::microseconds(qint64(*us)));
            printJson(Json{{"step", step}, {"dt", passed ? Json(*passed) : Json(nullptr)}});
        } else {
            return QStringLiteral("not a step: expected start, stop or elapsed US");
        }
        return std::nullopt;
    });
}

[[maybe_unused]] const bool tickingCommandRegistered = registerProbeCommand("ticking", &runTicking);

}  // namespace
}  // namespace zivo::probe
