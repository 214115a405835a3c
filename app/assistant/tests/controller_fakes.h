/*
 * Provides in-memory doubles for the two controller interfaces, driven by public fields. The
 * memory double writes its tasks and start() into one ordered list, so tests can check the
 * sequence across methods, while the mail double keeps a separate counter or list per operation.
 * No task waits on anything, so each finishes as soon as it runs. Scripted failures are thrown
 * inside the task, after the call has been recorded.
 */
#pragma once

// The memory and mail rooms' controllers as the assistant's tests script them:
// each records what it was asked and answers from fields the test sets.

#include "app/assistant/turn_ports.h"
#include "app/backend_link/json_fields.h"

#include <stdexcept>
#include <vector>

namespace zivo::assistant {

// By default memory is on and capturing but not loaded, so a test that wants to skip loading sets
// isLoaded itself.
class FakeMemory final : public MemoryControllerApi {
public:
    std::optional<MemoryCommand> parseCommand(const QString& text) const override {
        // The text must equal a key exactly; anything else is no command.
        const auto it = commands.find(text);
        return it == commands.end() ? std::nullopt : std::optional<MemoryCommand>(it->second);
    }
    bool loaded() const override { return isLoaded; }
    QCoro::Task<void> load() override {
        calls.push_back("load");
        // Makes loaded() true from here on, so code that checks it first loads only once.
        isLoaded = true;
        co_return;
    }
    void start() override { calls.push_back("start"); }
    bool enabled() const override { return isEnabled; }
    QCoro::Task<void> resume() override {
        calls.push_back("resume");
        co_return;
    }
    QCoro::Task<void> pauseForAnHour() override {
        // The hour's pause is logged as plain "pause", distinct from "pause until tomorrow".
        calls.push_back("pause");
        co_return;
    }
    QCoro::Task<void> pauseUntilTomorrow() override {
        calls.push_back("pause until tomorrow");
        co_return;
    }
    QCoro::Task<void> turnOff() override {
        calls.push_back("off");
        co_return;
    }
    bool capturing() const override { return isCapturing; }
    QCoro::Task<void> capture(HeardSegment segment) override {
        // The text is read before the segment is moved from in the next line.
        calls.push_back("capture " + segment.text);
        captured.push_back(std::move(segment));
        co_return;
    }
    QCoro::Task<Json> todayItems() override {
        calls.push_back("today");
        // Thrown after the call is logged, so a failed request still shows up in calls.
        if (unreachable) throw std::runtime_error("memory unreachable");
        Json items = today;  // co_return would move from the member
        co_return items;
    }
    QCoro::Task<Json> search(QString topic) override {
        calls.push_back("search " + topic);
        // The answer is the same for each topic; the topic can be checked through calls and
        // through the spoken answer.
        co_return Json{{"answer", "We chose May."}};
    }
    Json readOut() const override { return lastReadOut; }
    void setReadOut(Json items) override { lastReadOut = std::move(items); }
    // Open items in the order given.
    Json topItems(const Json& items) const override {
        // Drops items marked done and sets no limit, so any cap on the number read out must come
        // from the caller.
        Json top = Json::array();
        for (const Json& item : items) {
            if (textAt(item, "status") != u"done") top.push_back(item);
        }
        return top;
    }
    QString spokenSearchAnswer(const QString& topic, const Json& answer) const override {
        // Puts the topic in front, as in "the launch: We chose May.", which shows that topic and
        // answer both arrived.
        return topic + QStringLiteral(": ") + textAt(answer, "answer");
    }
    QString spokenItems(const Json& items) const override {
        // Counts what it is given, done items included, so the number reveals which list the
        // caller passed.
        return QStringLiteral("You have %1 points.").arg(items.size());
    }
    // A reminder for 18:00 on the day of `now`.
    Json reminderAction(const Json& item, LocalDateTime now) const override {
        // The due text is cut to 16 characters, which keeps the date, hour and minute, as in
        // 2026-03-10T18:00.
        return Json{{"kind", "reminder"},
                    {"op", "add"},
                    {"title", item.value("text", Json(""))},
                    {"text", ""},
                    {"due", json::fromQString(
                                LocalDateTime::fromDate(now.days(), std::chrono::hours(18)).toString().left(16))}};
    }

    // What parseCommand recognises, keyed by the full spoken or typed text.
    std::map<QString, MemoryCommand> commands;
    bool isLoaded = false;
    bool isEnabled = true;
    bool isCapturing = true;
    std::vector<HeardSegment> captured;
    // Makes todayItems fail; search and the other tasks are not affected.
    bool unreachable = false;
    Json today = Json::array();
    Json lastReadOut = Json::array();
    // One entry per logged call, in order, with the topic or heard text appended where there is
    // one.
    QStringList calls;
};

// Connected by default, with no draft, no earlier fetch and an empty backend answer, so a test
// sets only what differs.
class FakeMail final : public MailControllerApi {
public:
    bool connected() const override { return isConnected; }
    bool desktopMailEnabled() const override { return isDesktopMailEnabled; }
    std::optional<Json> context() const override { return std::nullopt; }
    std::optional<Json> draft() const override { return heldDraft; }
    std::optional<Instant> lastFetch() const override { return fetchedAt; }
    std::optional<QString> desktopMailError() const override { return desktopMailFailure; }
    QCoro::Task<void> load() override {
        ++loads;
        co_return;
    }
    void deliver(std::vector<MailItem> items) override { delivered.push_back(std::move(items)); }
    QCoro::Task<void> teach(QString key, bool important) override {
        taught.push_back({key, important});
        co_return;
    }
    QCoro::Task<void> check(bool announce) override {
        checks.push_back(announce);
        co_return;
    }
    QCoro::Task<Json> act(Json action) override {
        // Recorded before the scripted failure, so tests can see what was asked even when the
        // backend is down.
        acted.push_back(action);
        if (actFails) throw std::runtime_error("no backend");
        Json copy = answer;  // co_return would move from the member
        co_return copy;
    }
    QCoro::Task<bool> runNative(Json) override {
        // Counts attempts, including those that report failure through nativeWorks.
        ++nativeRuns;
        co_return nativeWorks;
    }
    QCoro::Task<QString> send() override {
        // Neither looks at heldDraft nor clears it; checking the draft is left to the code under
        // test, and sends shows whether it let the call through.
        ++sends;
        co_return QStringLiteral("Sent your reply to Sam.");
    }

    bool isConnected = true;
    bool isDesktopMailEnabled = false;
    std::optional<Json> heldDraft;
    // Unset means that mail was never fetched; tests set it relative to the fixed clock to make
    // mail fresh or stale.
    std::optional<Instant> fetchedAt;
    std::optional<QString> desktopMailFailure;
    Json answer = Json::object();
    bool actFails = false;
    bool nativeWorks = true;
    // The announce flag of each check, in order.
    std::vector<bool> checks;
    std::vector<Json> acted;
    int nativeRuns = 0;
    int sends = 0;
    int loads = 0;
    std::vector<std::vector<MailItem>> delivered;
    std::vector<std::pair<QString, bool>> taught;
};

}  // namespace zivo::assistant
