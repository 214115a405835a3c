#pragma once

#include "app/voice/dictation.h"

namespace zivo::voice::testing {

// No microphone: every run hears nothing, and nothing fails.
class SilentDictation final : public Dictation {
public:
    QCoro::Task<std::optional<QString>> listen() override { co_return std::nullopt; }
    Broadcast<QString>& partials() override { return partials_; }
    QCoro::Task<void> stop() override { co_return; }
    QCoro::Task<void> cancel() override { co_return; }
    std::optional<QString> lastError() const override { return std::nullopt; }

private:
    Broadcast<QString> partials_;
};

}  // namespace zivo::voice::testing
