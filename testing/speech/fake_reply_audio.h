#pragma once

#include "platform/speech/file_player.h"
#include "platform/speech/system_voice.h"

#include <QStringList>

namespace zivo::platform {

// A file player without a sound card: it records what it was given; the test
// ends the file, breaks it or refuses it.
class FakeFilePlayer final : public FilePlayer {
public:
    bool refuse = false;
    QList<QByteArray> played;
    Handlers handlers;
    bool sounding = false;
    int stops = 0;

    bool play(const QByteArray& data, Handlers h) override {
        played.append(data);
        if (refuse) return false;
        handlers = std::move(h);
        sounding = true;
        return true;
    }
    void stop() override {
        ++stops;
        sounding = false;
        handlers = {};
    }
    bool playing() const override { return sounding; }
    std::optional<double> averagePower() const override { return sounding ? std::optional<double>(-20) : std::nullopt; }
    void end() {
        sounding = false;
        if (auto f = std::move(handlers.finished)) f();
    }
    void breakOff() {
        sounding = false;
        if (auto f = std::move(handlers.decodeError)) f(QStringLiteral("broken frame"));
    }
};

// A system voice without a sound card: its voices are the test's; it records
// each line, and the test says when the line has been said.
class FakeSystemVoice final : public SystemVoice {
public:
    std::vector<SystemVoiceInfo> installed;
    std::vector<SystemUtterance> said;
    std::function<void()> finished;
    int stops = 0;

    std::vector<SystemVoiceInfo> voices() override { return installed; }
    void speak(const SystemUtterance& utterance, std::function<void()> done) override {
        said.push_back(utterance);
        finished = std::move(done);
    }
    void stop() override {
        ++stops;
        finished = nullptr;
    }
    void end() {
        if (auto f = std::move(finished)) f();
    }
};

}  // namespace zivo::platform
