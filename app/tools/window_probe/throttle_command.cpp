/*
 * Replays a timed script of shape changes against a window bridge and prints which shapes reached
 * the host end of the channel, and when. The script becomes steps sorted by time, and a fake timer
 * source is moved on one millisecond at a time with the event loop run in between, so timers fire
 * at known moments. Each label travels as an index in the first number of its outline, which the
 * host's handler turns back into the label.
 */
#include "app/tools/probe/probe_command.h"
#include "app/tools/window_probe/window_probe_values.h"
#include "app/window/window_bridge.h"
#include "channels/window_channel.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "testing/qt/fake_timer_source.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

namespace zivo::probe {
namespace {

using namespace std::chrono_literals;

struct Step {
    bool flush = false;
    QString label;
    int at = 0;  // milliseconds
};

// "set:A@0,set:B@10,flush@20"
std::optional<std::vector<Step>> parseScript(const QString& text) {
    std::vector<Step> steps;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The last "@" splits the item, so a label may hold one itself: "set:a@b@5" sets "a@b" at
        // 5. A comma cannot be part of a label.
        const qsizetype atSign = item.lastIndexOf(QLatin1Char('@'));
        if (atSign < 0) return std::nullopt;
        bool ok = false;
        const int at = item.mid(atSign + 1).toInt(&ok);
        // The upper bound also limits how many one-millisecond rounds a script can ask for.
        if (!ok || at < 0 || at > 60000) return std::nullopt;
        const QString action = item.left(atSign);
        if (action == QLatin1String("flush")) {
            steps.push_back({true, {}, at});
        } else if (action.startsWith(QLatin1String("set:")) && action.size() > 4) {
            // A bare "set:" is refused: its four characters leave no label.
            steps.push_back({false, action.mid(4), at});
        } else {
            return std::nullopt;
        }
    }
    if (steps.empty()) return std::nullopt;
    // Stable, so steps at the same time keep their written order: in "set:A@5,flush@5" the flush
    // still follows the set.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    return steps;
}

int runThrottle(const ProbeArgs& args) {
    const auto steps = args.positional.size() == 1 ? parseScript(args.positional[0]) : std::nullopt;
    if (!steps) return fail(QStringLiteral("usage: window-probe throttle SCRIPT (like set:A@0,set:B@10,flush@20)"));
    // QCoreApplication keeps references to argc and argv, so they must outlive it.
    static int argc = 1;
    static char name[] = "window-probe";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    engine::BinaryMessenger messenger;
    platform::FakeTimerSource timers;
    window::WindowBridge bridge(messenger.appEnd(), timers);
    // Each label's outline starts with its index, so the host can tell them apart.
    std::vector<QString> labels;
    Json sent = Json::array();
    int now = 0;
    engine::MethodChannel host(messenger.hostEnd(), QString::fromLatin1(channels::window::kName));
    host.setMethodCallHandler([&](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
        const auto* map = call.arguments.asMap();
        const auto* points = map ? map->find(QString::fromLatin1(channels::window::key::kPoints)) : nullptr;
        const auto* list = points ? std::get_if<std::vector<double>>(&points->storage()) : nullptr;
        // Calls without a filled list of numbers are answered below but not recorded.
        if (list && !list->empty())
            sent.push_back({{"at", now}, {"label", labels.at(std::size_t((*list)[0])).toStdString()}});
        result->success();
    });
    const auto settle = [] {
        // Several rounds, so that work posted while one round runs gets its turn in a later one.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };
    for (const Step& step : *steps) {
        // Steps at 0 run before the clock moves; for a next step at 10 the loop advances ten
        // times.
        while (now < step.at) {
            timers.advance(1ms);
            ++now;
            settle();
        }
        if (step.flush) {
            bridge.flushShape();
        } else {
            // The label goes in before the shape is set, since the handler looks it up by index
            // when the message arrives.
            labels.push_back(step.label);
            const double index = double(labels.size() - 1);
            bridge.setShape({index, 0, 10, 0, 10, 10});
        }
        settle();
    }
    // Time runs on past the last step so that a delayed send is still seen: a script ending at 20
    // is watched until 220.
    for (int i = 0; i < 200; ++i) {
        timers.advance(1ms);
        ++now;
        settle();
    }
    printJson({{"sent", sent}});
    return 0;
}

const bool throttleRegistered = registerProbeCommand("throttle", &runThrottle);

}  // namespace
}  // namespace zivo::probe
