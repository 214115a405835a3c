/*
 * Hands out three parts that each keep a reference to one shared owner and write there, so
 * commands to the ear and the reply land in a single journal in the order they came. HUD refreshes
 * leave no journal line, only the last state and a count. The pointers stay owned by this object
 * and are good only while it lives.
 */
#pragma once

#include "host/services/voice/voice_parts.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace zivo::host::testing {

// The voice service's ear, reply and HUD view as recorders:
// each call adds one line to `journal`, in order; nothing plays or listens.
class FakeVoiceParts {
public:
    QStringList journal;
    VoiceHudState hud;  // as last refreshed
    int hudRefreshes = 0;

    VoiceEar* ear() { return &ear_; }
    VoiceReply* reply() { return &reply_; }
    VoiceHudView* hudView() { return &hudView_; }

private:
    struct Ear final : VoiceEar {
        explicit Ear(FakeVoiceParts& o) : owner(o) {}
        void listen() override { owner.journal << QStringLiteral("ear listen"); }
        void endRecognition() override { owner.journal << QStringLiteral("ear endRecognition"); }
        void stopAudio() override { owner.journal << QStringLiteral("ear stopAudio"); }
        void dropGap() override { owner.journal << QStringLiteral("ear dropGap"); }
        void releaseVoiceProcessing() override { owner.journal << QStringLiteral("ear releaseVoiceProcessing"); }
        void armBargeIn() override { owner.journal << QStringLiteral("ear armBargeIn"); }
        FakeVoiceParts& owner;
    };
    struct Reply final : VoiceReply {
        explicit Reply(FakeVoiceParts& o) : owner(o) {}
        void start(const SpeechRequest& r) override {
            // Text is cut to its first 20 characters, and an absent voice, gender or live id
            // prints as "-", so a test must expect the shortened line.
            owner.journal << QStringLiteral("reply start %1 voice=%2 gender=%3 private=%4 live=%5")
                                 .arg(r.text.left(20), r.voice.value_or("-"), r.gender.value_or("-"))
                                 .arg(r.privateText)
                                 .arg(r.liveId.value_or("-"));
        }
        void speakOnMac(const QString& text) override { owner.journal << QStringLiteral("reply mac ") + text.left(20); }
        void cancel() override { owner.journal << QStringLiteral("reply cancel"); }
        void prewarm() override { owner.journal << QStringLiteral("reply prewarm"); }
        // A query, so unlike the commands around it, it leaves no journal line.
        bool sharesEngine() const override { return false; }
        FakeVoiceParts& owner;
    };
    struct HudView final : VoiceHudView {
        explicit HudView(FakeVoiceParts& o) : owner(o) {}
        void refresh(const VoiceHudState& state) override {
            owner.hud = state;
            // The count tells apart two refreshes that carry equal states.
            ++owner.hudRefreshes;
        }
        // The levels only move the waves, which nothing here draws.
        void inputLevel(double) override {}
        // The callback is dropped without being called.
        void setOutputLevel(std::function<std::optional<double>()>) override {}
        FakeVoiceParts& owner;
    };
    // Each part only stores the reference, so passing *this before construction has ended reads
    // nothing too early.
    Ear ear_{*this};
    Reply reply_{*this};
    HudView hudView_{*this};
};

}  // namespace zivo::host::testing
