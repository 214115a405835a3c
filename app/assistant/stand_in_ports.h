#pragma once

#include "app/assistant/turn_ports.h"

namespace zivo::assistant {

// Stand-ins until the memory and mail rooms land. The memory stand-in knows no
// memory commands. The mail stand-in reports what it is given (no account by
// default) and fails every operation that would need the mail room.
class NoMemoryController final : public MemoryControllerApi {
public:
    std::optional<MemoryCommand> parseCommand(const QString&) const override { return std::nullopt; }
    bool loaded() const override { return false; }
    QCoro::Task<void> load() override;
    void start() override {}
    bool enabled() const override { return false; }
    QCoro::Task<void> resume() override;
    QCoro::Task<void> pauseForAnHour() override;
    QCoro::Task<void> pauseUntilTomorrow() override;
    QCoro::Task<void> turnOff() override;
    bool capturing() const override { return false; }
    QCoro::Task<void> capture(HeardSegment segment) override;
    QCoro::Task<Json> todayItems() override;
    QCoro::Task<Json> search(QString topic) override;
    Json readOut() const override { return Json::array(); }
    void setReadOut(Json) override {}
    Json topItems(const Json&) const override { return Json::array(); }
    QString spokenSearchAnswer(const QString&, const Json&) const override { return {}; }
    QString spokenItems(const Json&) const override { return {}; }
    Json reminderAction(const Json&, LocalDateTime) const override { return Json::object(); }
};

class StandInMailController final : public MailControllerApi {
public:
    bool connected() const override { return isConnected; }
    bool desktopMailEnabled() const override { return isDesktopMailEnabled; }
    std::optional<Json> context() const override;
    std::optional<Json> draft() const override { return heldDraft; }
    std::optional<Instant> lastFetch() const override { return std::nullopt; }
    std::optional<QString> desktopMailError() const override { return std::nullopt; }
    QCoro::Task<void> load() override;
    QCoro::Task<void> check(bool announce) override;
    // Without a mail room there is no mail to deliver again.
    void deliver(std::vector<MailItem>) override {}
    QCoro::Task<void> teach(QString key, bool important) override;
    QCoro::Task<Json> act(Json action) override;
    QCoro::Task<bool> runNative(Json answer) override;
    QCoro::Task<QString> send() override;

    bool isConnected = false;
    bool isDesktopMailEnabled = false;
    std::optional<Json> heldDraft;
};

}  // namespace zivo::assistant
