#pragma once

#include "app/assistant/turn_ports.h"

namespace zivo::assistant {

// Stand-ins until the memory room, the mail room and the app's actions land:
// no memory commands, no mail under discussion, and every app action answered
// as a setting this version does not know.
class NoMemoryCommands final : public MemoryCommands {
public:
    bool isMemoryCommand(const QString&) const override { return false; }
    QCoro::Task<std::optional<QString>> memoryAnswer(QString) override;
};

class NoMailContext final : public MailContextSource {
public:
    std::optional<Json> context() const override { return std::nullopt; }
};

class UnsupportedAppActions final : public AppActions {
public:
    QCoro::Task<Json> perform(Json action) override;
};

}  // namespace zivo::assistant
