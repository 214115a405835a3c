#pragma once

#include "engine/method_channel.h"

#include <QString>

#include <memory>
#include <optional>

namespace zivo::host {

// The permission service as far as start-up needs it: `zivo/permissions`
// exists and answers not-implemented until the checks are built.
class ZivoPermissions {
public:
    explicit ZivoPermissions(engine::MessengerEnd& messenger);

    // No check is built yet, so no kind has an answer.
    std::optional<bool> granted(const QString& kind) const;

private:
    std::unique_ptr<engine::MethodChannel> channel_;
};

}  // namespace zivo::host
