#pragma once

#include "app/assistant/turn_ports.h"
#include "app/backend_link/backend_request.h"
#include "app/base/clock.h"
#include "app/memory/memory_item.h"
#include "app/memory/memory_state.h"
#include "platform/timers/one_shot_timer.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zivo::memory {

// The app's side of Memory: the backend's Memory state, the day the Memory
// room shows with its points and heard lines, the heard utterances passed on
// to the backend, the timed report and the evening summary, and the host's
// indicator. It keeps nothing on disk itself. Listeners hear of every change
// that the room shows; the host hears of the indicator only when it changed,
// and before the listeners.
class MemoryController final : public assistant::MemoryControllerApi {
public:
    struct Ports {
        // The backend request (5 s), and the one for the report (90 s).
        assistant::BackendRequest request;
        assistant::BackendRequest requestLong;
        // Tells the host "on", "paused" or "off"; its failures are its own.
        std::function<void(const QString& state)> setIndicator;
        // The buddy's evening delivery of the day's open points (their maps).
        std::function<void(Json items)> deliverEvening;
        // The reminders' quiet hours hold the present moment.
        std::function<bool()> isQuiet;
        // The preference that holds the day of the last evening summary.
        std::function<std::optional<QString>()> eveningDay;
        std::function<void(const QString& day)> setEveningDay;
        const Clock& clock;
        platform::TimerSource& timers;
        LocalZone zone = LocalZone::system();
        // One line per operation: kinds, counts and lengths, never what was
        // heard or searched for. None: the app's debug output.
        std::function<void(const QString& line)> log = {};
    };

    static constexpr std::chrono::seconds kReportEvery{600};
    static constexpr std::chrono::seconds kTickEvery{60};

    explicit MemoryController(Ports ports);
    ~MemoryController() override;
    MemoryController(const MemoryController&) = delete;
    MemoryController& operator=(const MemoryController&) = delete;

    int addListener(std::function<void()> listener);
    void removeListener(int id);

    // What the backend last reported, and what the room reads of it.
    const Json& stateAnswer() const { return state_; }
    MemoryState state() const { return MemoryState::read(state_); }
    bool loaded() const override { return loaded_; }
    bool reporting() const { return reporting_; }
    const std::optional<QString>& error() const { return error_; }
    bool enabled() const override { return state().enabled; }
    bool paused() const;
    bool capturing() const override;
    QString indicator() const;
    QString statusLine() const;
    std::optional<bool> lastOnDevice() const { return lastOnDevice_; }

    LocalDateTime now() const;
    std::chrono::local_days today() const;
    std::chrono::local_days day() const;
    bool viewingToday() const { return day() == today(); }
    const std::vector<MemoryItem>& items() const { return items_; }
    const std::vector<MemorySegment>& segments() const { return segments_; }
    const LocalZone& zone() const { return ports_.zone; }
    // The Memory pill's count: today's points not done, while Memory is on
    // and today is shown; none otherwise.
    std::optional<int> openToday() const;

    QCoro::Task<void> load() override;
    QCoro::Task<void> loadDay(LocalDateTime date, bool notify = true);
    void start() override;
    void dispose();

    // Keeps an utterance unless it is noise or an echo; true when saved.
    QCoro::Task<bool> captureHeard(assistant::HeardSegment segment);
    QCoro::Task<void> capture(assistant::HeardSegment segment) override;

    QCoro::Task<void> saveSettings(Json changes);
    QCoro::Task<void> turnOn();
    QCoro::Task<void> turnOff() override;
    QCoro::Task<void> notNow();
    QCoro::Task<void> pauseForAnHour() override;
    QCoro::Task<void> pauseUntilTomorrow() override;
    QCoro::Task<void> resume() override;

    QCoro::Task<void> setStatus(MemoryItem item, QString status);
    // Each answers whether the backend deleted.
    QCoro::Task<bool> deleteSegment(MemorySegment segment);
    QCoro::Task<bool> deleteToday();
    QCoro::Task<bool> deleteAll();

    QCoro::Task<Json> search(QString query) override;
    // The line to show for the report's outcome.
    QCoro::Task<QString> report();

    // What the two periodic timers run, for tests to fire by hand.
    void runTimedReport();
    void runTick();
    QCoro::Task<void> eveningCheck();

    // The port's Memory commands and spoken answers.
    std::optional<assistant::MemoryCommand> parseCommand(const QString& text) const override;
    QCoro::Task<Json> todayItems() override;
    Json readOut() const override { return readOut_; }
    void setReadOut(Json items) override { readOut_ = std::move(items); }
    Json topItems(const Json& items) const override;
    QString spokenSearchAnswer(const QString& topic, const Json& answer) const override;
    QString spokenItems(const Json& items) const override;
    Json reminderAction(const Json& item, LocalDateTime now) const override;

private:
    void notify();
    void apply(Json state);
    void log(const QString& line) const;
    QCoro::Task<bool> remove(Json body);
    void armReport();
    void armTick();

    Ports ports_;
    Json state_ = Json::object();
    bool loaded_ = false;
    bool reporting_ = false;
    std::optional<QString> error_;
    mutable std::optional<std::chrono::local_days> day_;
    std::vector<MemoryItem> items_;
    std::vector<MemorySegment> segments_;
    Json readOut_ = Json::array();
    std::optional<bool> lastOnDevice_;
    std::unique_ptr<platform::OneShotTimer> reportTimer_;
    std::unique_ptr<platform::OneShotTimer> tickTimer_;
    bool disposed_ = false;
    QString lastIndicator_;
    std::map<int, std::function<void()>> listeners_;
    int lastListener_ = 0;
    // Requests still under way finish after the controller is gone; they
    // look here before touching it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zivo::memory
