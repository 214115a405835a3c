// How long askZivo takes to show an answer's first streamed word, against the
// real zivo-backend with a key and a stand-in model service that answers at
// once, and the app's share of it (less the backend's own `first_text_ms`).
// Prints one JSON object per measured case.

#include "app/assistant/home_model.h"
#include "app/assistant/stand_in_ports.h"
#include "app/reminders/testing/in_memory_reminders.h"
#include "testing/backend/backend_process.h"
#include "testing/backend/fake_model_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace zivo;
using namespace zivo::assistant;
namespace model = zivo::planner::testing;

// Measured turns. The warm-up turns run before them and are left out of the figures.
constexpr int kTurns = 200;
constexpr int kWarmUp = 5;

// A host that answers every call at once, as the real voice service does.
class QuietHost final : public HostVoice {
public:
    // Finishes without suspending, so no wait for a host enters the measured times.
    QCoro::Task<HostAnswer> call(QString, Json) override { co_return HostAnswer{}; }
    // The handler is dropped, so no host event reaches the model during a run.
    void setEventHandler(HostEventHandler) override {}
};

// One object fills three of the model's ports with nothing stored, no presence to draw and a fixed
// voice, so the measured turns don't spend time on them.
class Stillness final : public Preferences, public BuddyPresenceSink, public CloudVoiceChoice {
public:
    // Nothing stored means callers use their own default, as assistantSettings does for
    // `hands_free_enabled`.
    std::optional<bool> boolValue(const QString&) const override { return std::nullopt; }
    QCoro::Task<void> setBool(QString, bool) override { co_return; }
    std::optional<QString> textValue(const QString&) const override { return std::nullopt; }
    QCoro::Task<void> setText(QString, QString) override { co_return; }
    void answeredSilently(const QString&) override {}
    void failed() override {}
    void configure(bool, bool) override {}
    void update(const buddy_stage::VoiceSnapshot&) override {}
    void setInputLevel(double) override {}
    void setVoiceAvailable() override {}
    void settle() override {}
    QString voiceChoice() const override { return QStringLiteral("buddy_george"); }
    QString gender() const override { return QStringLiteral("male"); }
};

// Nearest-rank percentile over a sorted copy, so the caller's order stays as it was. The list must
// hold a value, because size() - 1 wraps round on an empty one; main returns before it gets here
// with none.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    // Adding 0.5 before the cast rounds to the nearest index: with 200 values the median takes 0.5
    // * 199 + 0.5 = 100, and p 0.95 takes 189.55, cut to 189.
    const auto index = std::size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

}  // namespace

// Sets up the model service, the backend and the model in that order, since each needs the one
// before, then runs the turns one after another and prints the figures.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    model::FakeModelServer modelService;
    const nlohmann::json final =
        model::ScriptedAnswer::response(nlohmann::json::array({model::message("Hello there.")})).body;
    // One scripted answer for each turn, warm-up included, which makes 205.
    for (int i = 0; i < kTurns + kWarmUp; ++i) {
        model::ScriptedAnswer answer;
        answer.events = model::streamedText({"Hello", " there."}, final);
        modelService.script(answer);
    }
    zivo::testing::BackendProcess::Options options;
    options.environment = {{"ZIVO_TEST_OPENAI_BASE", modelService.base()}, {"OPENAI_API_KEY", "sk-bench"}};
    zivo::testing::BackendProcess backend(options);

    BackendClient client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(backend.port())));
    double firstTextMs = -1;
    // A result without a numeric `first_text_ms` puts -1 here, so its turn counts as missing and
    // gives no false share.
    client.setResultObserver([&](const Json& result) {
        const auto it = result.find("first_text_ms");
        firstTextMs = it != result.end() && it->is_number() ? it->get<double>() : -1;
    });
    QuietHost host;
    SystemClock clock;
    platform::QtTimerSource timers;
    Stillness world;
    NoMemoryController memory;
    StandInMailController mail;
    zivo::testing::InMemoryReminders reminders(std::make_shared<FixedClock>(clock.now()));
    // The same host stands in for voice, desktop control and the login item, and `world` for
    // preferences, presence and the voice choice.
    HomeModel home({client, host, host, host, clock, timers, reminders.services(), world, world, memory, mail, world});
    home.setSpeakReplies(false);

    QElapsedTimer stopwatch;
    double firstWordMs = -1;
    QObject::connect(&home, &HomeModel::liveReplyChanged, [&] {
        // Takes the first piece of a turn alone: once set, the value is no longer negative until
        // the loop resets it.
        if (firstWordMs < 0 && home.state().liveReply) firstWordMs = double(stopwatch.nsecsElapsed()) / 1e6;
    });

    // Where the app's time goes: the start of the turn until its request is
    // on its way (the turn runs on its own until it waits for the answer).
    std::vector<double> total;
    std::vector<double> appShare;
    std::vector<double> sending;
    int missing = 0;
    for (int i = 0; i < kTurns + kWarmUp; ++i) {
        // Both marks go back to -1 so that a turn which shows no word can't pass on the figure of
        // the one before.
        firstWordMs = -1;
        firstTextMs = -1;
        bool done = false;
        // The closure holds the captures the coroutine uses after it resumes, so it has to stay
        // alive until `done` is set; the wait below sees to that.
        auto turn = [&]() -> QCoro::Task<void> {
            co_await home.askZivo(QStringLiteral("tell me something nice"));
            done = true;
        };
        stopwatch.start();
        // The task starts running at the call and comes back at its first real wait, so the time
        // read next covers just the app's own work up to there.
        turn();
        const double sent = double(stopwatch.nsecsElapsed()) / 1e6;
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (i < kWarmUp) continue;
        // A turn needs both times, or the share below would be worked out from a -1.
        if (firstWordMs < 0 || firstTextMs < 0) {
            ++missing;
            continue;
        }
        total.push_back(firstWordMs);
        // With a first word at 12.4 ms and a backend figure of 10.1 ms, the app's share is 2.3 ms.
        appShare.push_back(firstWordMs - firstTextMs);
        sending.push_back(sent);
    }
    // Closes the client while the backend process and the ports the model refers to still exist.
    home.dispose();
    // The three lists grow together, so this one check covers each percentile call below.
    if (total.empty()) {
        std::printf("{\"error\": \"no turn showed a first word\"}\n");
        return 1;
    }
    // `turns` counts the turns with both times; together with `missing` it comes to 200.
    std::printf("{\"case\": \"first_word\", \"turns\": %zu, \"missing\": %d, \"median_ms\": %.3f, \"p95_ms\": %.3f}\n",
                total.size(), missing, percentile(total, 0.5), percentile(total, 0.95));
    std::printf(
        "{\"case\": \"app_share\", \"turns\": %zu, \"median_ms\": %.3f, \"p95_ms\": %.3f, \"goal_median_ms\": 2}\n",
        appShare.size(), percentile(appShare, 0.5), percentile(appShare, 0.95));
    std::printf("{\"case\": \"ask_to_request_sent\", \"median_ms\": %.3f, \"p95_ms\": %.3f}\n",
                percentile(sending, 0.5), percentile(sending, 0.95));
    return 0;
}
