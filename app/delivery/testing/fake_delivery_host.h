#pragma once

#include "channels/native_channel.h"
#include "engine/method_channel.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zivo::delivery::testing {

// The host's end of `zivo/native` for delivery scenarios. Every call is told
// to `onCall` as it arrives and answered on a later turn of the event loop,
// never in the turn that delivered it, as a real host on its own main queue
// would, unless the method is held. Unscripted methods answer null.
class FakeDeliveryHost {
public:
    using CallListener = std::function<void(const QString& method, const engine::EncodableValue& args)>;

    explicit FakeDeliveryHost(engine::MessengerEnd& hostEnd)
        : channel_(hostEnd, QString::fromLatin1(channels::native::kName)) {
        answers_.insert_or_assign(QStringLiteral("showReminderPopup"), engine::EncodableValue(true));
        channel_.setMethodCallHandler(
            [this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
                if (onCall) onCall(call.method, call.arguments);
                if (held_.contains(call.method)) {
                    held_[call.method].push_back(std::shared_ptr<engine::MethodResult>(result.release()));
                    return;
                }
                const auto scripted = answers_.find(call.method);
                const engine::EncodableValue answer =
                    scripted != answers_.end() ? scripted->second : engine::EncodableValue();
                std::shared_ptr<engine::MethodResult> later(result.release());
                QMetaObject::invokeMethod(
                    &context_, [later, answer] { later->answer(engine::MethodResponse::success(answer)); },
                    Qt::QueuedConnection);
            });
    }

    // Later calls of `method` get this answer.
    void answer(const QString& method, engine::EncodableValue value) {
        answers_.insert_or_assign(method, std::move(value));
    }

    // Calls of `method` wait for `release` from now on.
    void hold(const QString& method) { held_[method]; }
    // Answers the held calls of `method` (in order, at once) and stops holding it.
    void release(const QString& method, const engine::EncodableValue& value) {
        const auto held = held_.find(method);
        if (held == held_.end()) return;
        const std::vector<std::shared_ptr<engine::MethodResult>> waiting = std::move(held->second);
        held_.erase(held);
        for (const auto& result : waiting) result->answer(engine::MethodResponse::success(value));
    }
    bool holding(const QString& method) const {
        const auto held = held_.find(method);
        return held != held_.end() && !held->second.empty();
    }

    // An event from the host; its answer is ignored, as the host ignores it.
    void send(const QString& method, engine::EncodableValue args = engine::EncodableMap()) {
        channel_.invokeMethod(method, args);
    }

    CallListener onCall;

private:
    engine::MethodChannel channel_;
    QObject context_;
    std::map<QString, engine::EncodableValue> answers_;
    std::map<QString, std::vector<std::shared_ptr<engine::MethodResult>>> held_;
};

}  // namespace zivo::delivery::testing
