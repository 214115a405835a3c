// How long the home window takes from the Return key in the command field to
// the first streamed word painted in the conversation, against the real
// zivo-backend with a key and a stand-in model service that answers at once,
// and the app's share of it (less the backend's own `first_text_ms`).
// Prints one JSON object per measured case.

#include "app/assistant/buddy_presence_link.h"
#include "app/base/background_task.h"
#include "app/buddy_stage/buddy_presence.h"
#include "app/home/views/command_panel.h"
#include "app/home/views/home_session.h"
#include "app/home/views/home_workspace.h"
#include "app/ui/fonts.h"
#include "app/ui/zivo_theme.h"
#include "channels/voice_channel.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "testing/backend/backend_process.h"
#include "testing/backend/fake_model_server.h"

#include "app/reminders/testing/in_memory_reminders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using namespace zivo;
namespace model = zivo::planner::testing;

constexpr int kTurns = 100;
// The first five turns run in full but are not counted, so 105 answers are scripted and at most
// 100 turns are measured.
constexpr int kWarmUp = 5;

// Stands in for the voice choice and the preferences at once. Apart from "speak_replies" each key
// reads as unset, which leaves the caller to its own default, and writes are dropped, so turns
// cannot change the settings of later ones.
class Stillness final : public assistant::CloudVoiceChoice, public assistant::Preferences {
public:
    QString voiceChoice() const override { return QStringLiteral("buddy_george"); }
    QString gender() const override { return QStringLiteral("male"); }
    std::optional<bool> boolValue(const QString& key) const override {
        // Replies are not spoken, so the host's speech is out of the measure.
        return key == u"speak_replies" ? std::optional(false) : std::nullopt;
    }
    QCoro::Task<void> setBool(QString, bool) override { co_return; }
    std::optional<QString> textValue(const QString&) const override { return std::nullopt; }
    QCoro::Task<void> setText(QString, QString) override { co_return; }
};

// Notes the first paint of the conversation's streamed line.
class PaintWatch final : public QObject {
public:
    // The filter runs before the label handles its paint event, so the time noted is the start of
    // that paint. Returning false lets the label go on and paint. After the first hit `painted` is
    // no longer negative, so later paints of the same turn are ignored.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && armed && painted < 0) {
            // The cast relies on the filter being installed on a QLabel and nothing else.
            auto* label = static_cast<QLabel*>(watched);
            if (label->isVisible() && !label->text().isEmpty()) painted = double(stopwatch->nsecsElapsed()) / 1e6;
        }
        return false;
    }
    QElapsedTimer* stopwatch = nullptr;
    bool armed = false;
    double painted = -1;
};

// Sorts its own copy and takes the nearest rank. With 100 values, p = 0.95 gives 0.95 * 99 + 0.5 =
// 94.55, so index 94, the 95th smallest. The list must not be empty, because size() - 1 would wrap
// around.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto index = std::size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication is built, which is when Qt picks its platform. A platform
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::loadZivoRoundedFont();

    model::FakeModelServer modelService;
    const nlohmann::json final =
        model::ScriptedAnswer::response(nlohmann::json::array({model::message("Hello there.")})).body;
    // One answer is scripted for each turn, the warm-up included, so a change to the number of
    // turns must reach both loops.
    for (int i = 0; i < kTurns + kWarmUp; ++i) {
        model::ScriptedAnswer answer;
        answer.events = model::streamedText({"Hello", " there."}, final);
        modelService.script(answer);
    }
    zivo::testing::BackendProcess::Options options;
    // The model service has to exist by now, since its base address goes into the backend's
    // environment.
    options.environment = {{"ZIVO_TEST_OPENAI_BASE", modelService.base()}, {"OPENAI_API_KEY", "sk-bench"}};
    zivo::testing::BackendProcess backend(options);

    engine::BinaryMessenger messenger;
    engine::MethodChannel hostChannel(messenger.hostEnd(), QString::fromLatin1(channels::voice::kName));
    // Each host call is answered at once with an empty success, so no real host is needed and its
    // delay stays out of the times.
    hostChannel.setMethodCallHandler(
        [](const engine::MethodCall&, std::unique_ptr<engine::MethodResult> result) { result->success({}); });
    Stillness world;
    assistant::BuddyPresenceLink presence{buddy_stage::BuddyPresence::instance()};
    zivo::testing::InMemoryReminders reminders{std::make_shared<FixedClock>(SystemClock().now())};
    QWidget window;
    window.setPalette(ui::ZivoTheme::forDark(false).glassPalette());
    window.setStyleSheet(ui::ZivoTheme::forDark(false).glassStyleSheet());
    window.resize(900, 620);
    // Declared after everything it is given, so it is destroyed before them.
    home::HomeSession session(home::HomeSession::Inputs{messenger.appEnd(),
                                                        reminders.services(),
                                                        world,
                                                        presence,
                                                        world,
                                                        nullptr,
                                                        QUrl(QStringLiteral("http://127.0.0.1:%1").arg(backend.port())),
                                                        {},
                                                        {}},
                              &window);
    window.show();
    runInBackground(session.model().load(), QStringLiteral("home window load"));
    QElapsedTimer waited;
    waited.start();
    // No event loop runs here, so events are pumped by hand until the load has settled and the
    // backend is online, for ten seconds at most.
    while ((session.homeModel().state().busy || !session.homeModel().state().online) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!session.homeModel().state().online) {
        std::printf("{\"error\": \"the backend did not answer\"}\n");
        return 1;
    }

    double firstTextMs = -1;
    // A result without a numeric "first_text_ms" sets the value back to -1, which makes the turn
    // count as missing.
    session.backend().setResultObserver([&](const Json& result) {
        const auto it = result.find("first_text_ms");
        firstTextMs = it != result.end() && it->is_number() ? it->get<double>() : -1;
    });
    QElapsedTimer stopwatch;
    PaintWatch watch;
    watch.stopwatch = &stopwatch;
    home::CommandPanel* panel = session.view()->commandPanel();
    QLineEdit* field = panel->field();
    // The label is found by its object name, so the name here and the one in the panel must stay
    // the same.
    panel->findChild<QLabel*>(QStringLiteral("live-reply"))->installEventFilter(&watch);

    // Where the app's time goes: Return until the request is on its way
    // (the key's handling returns once the request is sent), and the first
    // delta's arrival until its paint.
    double deltaAt = -1;
    QObject::connect(&session.homeModel(), &assistant::HomeModel::streamLine, [&](const Json& line) {
        // Only the first delta of a turn is timed; deltaAt is no longer negative when the later
        // ones come.
        if (deltaAt < 0 && line.value("type", "") == "delta") deltaAt = double(stopwatch.nsecsElapsed()) / 1e6;
    });

    std::vector<double> total;
    std::vector<double> appShare;
    std::vector<double> sending;
    std::vector<double> showing;
    int missing = 0;
    for (int i = 0; i < kTurns + kWarmUp; ++i) {
        // All three marks go back to -1, so a turn that misses one cannot borrow the value of the
        // turn before.
        watch.painted = -1;
        firstTextMs = -1;
        deltaAt = -1;
        field->setFocus();
        field->setText(QStringLiteral("tell me something nice"));
        // Handles the events caused by the focus and the new text before the stopwatch starts.
        QCoreApplication::processEvents();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        watch.armed = true;
        stopwatch.start();
        // sendEvent calls the field directly instead of queueing, so `sent` spans the whole key
        // handling and no waiting in the queue.
        QCoreApplication::sendEvent(field, &press);
        const double sent = double(stopwatch.nsecsElapsed()) / 1e6;
        while (session.homeModel().state().busy) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // A paint that comes after the turn has ended is not counted; the call below handles what
        // is left before the next turn.
        watch.armed = false;
        QCoreApplication::processEvents();
        if (i < kWarmUp) continue;
        // A turn needs all three marks. Skipping it whole keeps the four lists equally long and
        // about the same turns.
        if (watch.painted < 0 || firstTextMs < 0 || deltaAt < 0) {
            ++missing;
            continue;
        }
        total.push_back(watch.painted);
        // Subtracted turn by turn: a word painted at 12.0 ms with 8.5 ms spent in the backend
        // leaves 3.5 ms for the app.
        appShare.push_back(watch.painted - firstTextMs);
        sending.push_back(sent);
        showing.push_back(watch.painted - deltaAt);
    }
    // Also keeps percentile() from being called with empty lists.
    if (total.empty()) {
        std::printf("{\"error\": \"no turn painted a first word\"}\n");
        return 1;
    }
    std::printf(
        "{\"case\": \"return_to_first_word_painted\", \"turns\": %zu, \"missing\": %d, \"median_ms\": %.3f, "
        "\"p95_ms\": %.3f}\n",
        total.size(), missing, percentile(total, 0.5), percentile(total, 0.95));
    // The goal is only printed beside the result; a slower run still ends with 0.
    std::printf(
        "{\"case\": \"app_share\", \"turns\": %zu, \"median_ms\": %.3f, \"p95_ms\": %.3f, \"goal_median_ms\": 5}\n",
        appShare.size(), percentile(appShare, 0.5), percentile(appShare, 0.95));
    // This case and the next are ranked separately, so their medians need not add up to the median
    // of the app's share.
    std::printf("{\"case\": \"return_to_request_sent\", \"median_ms\": %.3f, \"p95_ms\": %.3f}\n",
                percentile(sending, 0.5), percentile(sending, 0.95));
    std::printf("{\"case\": \"first_delta_to_painted\", \"median_ms\": %.3f, \"p95_ms\": %.3f}\n",
                percentile(showing, 0.5), percentile(showing, 0.95));
    return 0;
}
