/*
 * Awaits the steps one at a time, testing for cancellation before each, and stops at the first
 * result that does not report success.
 */
#include "app/skills/run_skill_steps.h"

namespace zivo::skills {

QCoro::Task<std::optional<QString>> runSkillSteps(Json steps, QString reply, StepRunner run, CancelTest cancelled) {
    // Anything but an array counts as no steps, so the run answers `reply` unless cancelled.
    const Json list = steps.is_array() ? std::move(steps) : Json::array();
    int position = 0;
    for (const Json& step : list) {
        ++position;
        if (cancelled()) co_return std::nullopt;
        const Json result = co_await run(step);
        const auto success = result.is_object() ? result.find("success") : result.end();
        // Only a boolean true continues; a missing success or the text "true" stops the run.
        if (success != result.end() && success->is_boolean() && success->get<bool>()) continue;
        const auto message = result.is_object() ? result.find("message") : result.end();
        const QString why = message != result.end() && message->is_string() ? json::toQString(*message)
                                                                            : QStringLiteral("It didn’t finish.");
        co_return QStringLiteral("Stopped at step %1: %2").arg(position).arg(why);
    }
    // Catches a cancellation made during the last step, after the loop's final test.
    if (cancelled()) co_return std::nullopt;
    co_return reply;
}

}  // namespace zivo::skills
