#pragma once

#include "engine/binary_messenger.h"
#include "engine/method_call.h"
#include "engine/method_response.h"
#include "engine/method_result.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace zivo::engine {

using MethodCallHandler = std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;
using MethodAnswerHandler = std::function<void(const MethodResponse& response)>;

// A named channel on one side of the messenger, with the standard method codec.
class MethodChannel {
public:
    MethodChannel(MessengerEnd& messenger, QString name);
    ~MethodChannel();
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

    const QString& name() const { return name_; }
    MessengerEnd& messenger() const { return messenger_; }

    // A null handler removes it; the channel then answers not-implemented.
    // An exception escaping the handler becomes an error answer.
    void setMethodCallHandler(MethodCallHandler handler);

    // Sends a call; the answer handler (optional) runs later on the GUI
    // thread. Arguments that cannot be encoded fail at once: the call returns
    // false and the answer is an "encode-failed" error.
    bool invokeMethod(const QString& method, const EncodableValue& arguments = {}, MethodAnswerHandler onAnswer = {});

    // The same call for coroutines: the task yields the answer.
    QCoro::Task<MethodResponse> invoke(QString method, EncodableValue arguments = {});

private:
    MessengerEnd& messenger_;
    QString name_;
};

}  // namespace zivo::engine
