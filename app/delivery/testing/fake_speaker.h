#pragma once

#include "app/voice/speaker.h"

#include <QStringList>

#include <functional>

namespace zivo::delivery::testing {

// A speaker that only tells each line it is asked to say; every line is
// spoken at once.
class FakeSpeaker final : public voice::Speaker {
public:
    void apply(const BuddySettings&) override {}
    QCoro::Task<void> say(QString text, bool) override {
        said.append(text);
        if (onSay) onSay(text);
        co_return;
    }
    QCoro::Task<void> preview() override { co_return; }
    QCoro::Task<void> previewVoice(voice::TtsVoice) override { co_return; }
    QCoro::Task<QList<voice::TtsVoice>> listVoices() override { co_return {}; }

    QStringList said;
    std::function<void(const QString&)> onSay;
};

}  // namespace zivo::delivery::testing
