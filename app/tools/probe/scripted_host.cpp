/*
 * Installs a handler on a method channel that answers calls from a JSON script. Each call is
 * printed if wanted, looked up by method name, resolved through its $seq if it has one, and then
 * answered.
 */
#include "app/tools/probe/scripted_host.h"

#include "app/base/json_value.h"
#include "app/host_link/voice_channel_host.h"
#include "app/tools/probe/probe_command.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace zivo::probe {

void scriptHost(engine::MethodChannel& channel, Json script, HostEcho echo) {
    // Shared so that the counts outlive this function and copies of the handler advance the same
    // sequences.
    auto used = std::make_shared<std::map<std::string, std::size_t>>();
    channel.setMethodCallHandler([script = std::move(script), used, echo, name = channel.name().toStdString()](
                                     const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
        const std::string method = call.method.toStdString();
        if (echo == HostEcho::Print) {
            printJson(Json{{"host", method}, {"channel", name}, {"args", assistant::jsonOf(call.arguments)}});
        }
        Json answer = script.is_object() && script.contains(method) ? script[method] : Json();
        // An empty $seq offers nothing to choose, so that object is answered as a plain value.
        if (answer.is_object() && answer.contains("$seq") && answer["$seq"].is_array() && !answer["$seq"].empty()) {
            const auto& seq = answer["$seq"];
            // For two entries a and b the calls get a, b, b. The chosen entry may itself be a
            // $notImplemented or an $error, as those are checked afterwards.
            answer = seq[std::min((*used)[method]++, seq.size() - 1)];
        }
        if (answer.is_object() && answer.value("$notImplemented", Json(false)) == Json(true)) {
            result->notImplemented();
        } else if (answer.is_object() && answer.contains("$error")) {
            result->error(QStringLiteral("error"), json::toQString(answer["$error"]));
        } else {
            result->success(assistant::encodableOf(answer));
        }
    });
}

}  // namespace zivo::probe
