#pragma once

#include "channels/native_channel.h"
#include "engine/method_channel.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace zivo::desktop::testing {

struct HostCall {
    QString method;
    engine::EncodableValue args;
};

// The host's end of `zivo/native` for tests. It records every call and
// answers it on a later turn of the event loop, never inside the turn that
// delivered the call, as a real host on its own main queue would.
class FakeNativeHost {
public:
    explicit FakeNativeHost(engine::MessengerEnd& hostEnd)
        : channel_(hostEnd, QString::fromLatin1(channels::native::kName)) {
        channel_.setMethodCallHandler(
            [this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
                calls_.push_back({call.method, call.arguments});
                const auto scripted = answers_.find(call.method);
                const engine::MethodResponse response =
                    scripted != answers_.end() ? scripted->second : engine::MethodResponse::success();
                std::shared_ptr<engine::MethodResult> later(result.release());
                QMetaObject::invokeMethod(
                    &context_, [later, response] { later->answer(response); }, Qt::QueuedConnection);
            });
    }

    // Every later call of `method` gets this answer; others get a null success.
    void answer(const QString& method, engine::MethodResponse response) {
        answers_.insert_or_assign(method, std::move(response));
    }
    void answer(const QString& method, engine::EncodableValue value) {
        answer(method, engine::MethodResponse::success(std::move(value)));
    }

    // An event from the host; its answer is ignored, as the host ignores it.
    void send(const QString& method, engine::EncodableValue args = engine::EncodableMap()) {
        channel_.invokeMethod(method, args);
    }

    const std::vector<HostCall>& calls() const { return calls_; }
    std::vector<QString> methods() const {
        std::vector<QString> names;
        for (const HostCall& call : calls_) names.push_back(call.method);
        return names;
    }
    std::vector<HostCall> callsOf(const QString& method) const {
        std::vector<HostCall> found;
        for (const HostCall& call : calls_) {
            if (call.method == method) found.push_back(call);
        }
        return found;
    }

private:
    engine::MethodChannel channel_;
    QObject context_;
    std::map<QString, engine::MethodResponse> answers_;
    std::vector<HostCall> calls_;
};

}  // namespace zivo::desktop::testing
