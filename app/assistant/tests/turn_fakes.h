/*
 * Lets tests run turns without a real host, stored preferences or audio. A test sets up answers
 * and flags first, runs the code, then reads what the fakes recorded in their public fields. None
 * of the coroutines here awaits anything, so each one finishes, or fails, within the call that
 * starts it.
 */
#pragma once

// The home model's ports for its tests: a host that records every call on
// `zivo/voice` and answers from a script, the buddy's voice, and the other
// subjects' stand-ins.

#include "app/assistant/buddy_voice_link.h"
#include "app/assistant/turn_ports.h"
#include "app/host_link/host_voice.h"

#include <map>
#include <stdexcept>
#include <vector>

namespace zivo::assistant {

class FakeHost final : public HostVoice {
public:
    // One recorded call. Calls of different methods share one list, so their order across methods
    // can be checked too.
    struct Call {
        QString method;
        Json arguments;
    };

    // Answers of one method in order, the last one repeated; a method without
    // a script answers null.
    void script(const QString& method, std::vector<HostAnswer> answers) { script_[method] = std::move(answers); }

    QCoro::Task<HostAnswer> call(QString method, Json arguments) override {
        // Recorded before an answer is chosen, so calls answered with an error or null appear as
        // well.
        calls.push_back({method, arguments});
        auto& answers = script_[method];
        // Counts the call even when no script exists, and script() does not reset it. After one
        // unscripted call, a script of A and B therefore goes on with B.
        const std::size_t used = used_[method]++;
        // Has to come before the clamp below: with no answers, `size() - 1` would wrap round to a
        // huge unsigned index.
        if (answers.empty()) co_return HostAnswer{HostAnswer::Kind::Value, nullptr, {}};
        // With two answers, the calls numbered 0, 1 and 2 get answers 0, 1 and 1.
        co_return answers[std::min(used, answers.size() - 1)];
    }

    // Filters the record by method and keeps call order; a method that was not called gives an
    // empty list.
    std::vector<Json> argumentsOf(const QString& method) const {
        std::vector<Json> out;
        for (const Call& c : calls) {
            if (c.method == method) out.push_back(c.arguments);
        }
        return out;
    }
    std::vector<QString> methods() const {
        std::vector<QString> out;
        for (const Call& c : calls) out.push_back(c.method);
        return out;
    }

    // Kept in a public field so that a test can call it and play an event from the host.
    void setEventHandler(HostEventHandler handler) override { events = std::move(handler); }

    std::vector<Call> calls;
    HostEventHandler events;

private:
    std::map<QString, std::vector<HostAnswer>> script_;
    // Counted per method, so calls of one method do not use up the answers of another.
    std::map<QString, std::size_t> used_;
};

// This and the next two helpers build one kind of answer each and leave the fields that do not
// belong to it null or empty.
inline HostAnswer hostValue(Json value) {
    return {HostAnswer::Kind::Value, std::move(value), {}};
}
inline HostAnswer hostNotImplemented() {
    return {HostAnswer::Kind::NotImplemented, nullptr, {}};
}
inline HostAnswer hostError(const char* message) {
    return {HostAnswer::Kind::Error, nullptr, QString::fromLatin1(message)};
}

// The preferences, presence and cloud voice of a test.
class FakeWorld final : public Preferences, public BuddyPresenceSink, public CloudVoiceChoice {
public:
    // A key that was not set gives no value, which a caller can tell apart from a stored false.
    // The explicit optional is needed because nullopt and bool have no common type.
    std::optional<bool> boolValue(const QString& key) const override {
        const auto it = prefs.find(key);
        return it == prefs.end() ? std::nullopt : std::optional<bool>(it->second);
    }
    QCoro::Task<void> setBool(QString key, bool value) override {
        prefs[key] = value;
        co_return;
    }
    std::optional<QString> textValue(const QString& key) const override {
        const auto it = texts.find(key);
        return it == texts.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    QCoro::Task<void> setText(QString key, QString value) override {
        texts[key] = value;
        co_return;
    }
    // Replies, failures and the other notices go into one list, so a test can check their order,
    // for example "silent: Hi" before "settle".
    void answeredSilently(const QString& reply) override { presence.push_back("silent: " + reply); }
    void failed() override { presence.push_back("failed"); }
    void configure(bool silenced, bool reacts) override {
        this->silenced = silenced;
        reactsToVoice = reacts;
    }
    void update(const buddy_stage::VoiceSnapshot& snapshot) override { this->snapshot = snapshot; }
    void setInputLevel(double level) override { inputLevel = level; }
    void setVoiceAvailable() override { presence.push_back("voice available"); }
    void settle() override { presence.push_back("settle"); }
    QString voiceChoice() const override { return QStringLiteral("buddy_george"); }
    QString gender() const override { return QStringLiteral("male"); }

    std::map<QString, bool> prefs;
    std::map<QString, QString> texts;
    QStringList presence;
    bool silenced = false;
    bool reactsToVoice = true;
    buddy_stage::VoiceSnapshot snapshot;
    // Stays at -1 until a level arrives, so a reported level of 0 can be told from none.
    double inputLevel = -1;
};

// The buddy's voice as the session sees it.
class FakeBuddyVoice final : public BuddyVoiceLink {
public:
    bool speaking() const override { return isSpeaking; }
    void onBuddySpeech(const Json& arguments) override { speech.push_back(arguments); }
    QCoro::Task<void> stop() override {
        ++stops;
        co_return;
    }
    void setMuted(bool on) override { muted = on; }
    // Held so that a test can trigger a hold or a release itself through `onHold`.
    void setHoldCallback(std::function<QCoro::Task<void>(bool)> callback) override { onHold = std::move(callback); }
    bool reactsToVoice() const override { return false; }
    QCoro::Task<void> previewSystemVoice() override {
        // Counted before the possible throw, so a failed preview counts as an attempt. The
        // exception is kept in the task and reaches the caller when it awaits.
        ++systemPreviews;
        if (systemVoiceFails) throw std::runtime_error("no system voice");
        co_return;
    }

    bool isSpeaking = false;
    bool systemVoiceFails = false;
    int systemPreviews = 0;
    std::vector<Json> speech;
    int stops = 0;
    bool muted = false;
    std::function<QCoro::Task<void>(bool)> onHold;
};

}  // namespace zivo::assistant
