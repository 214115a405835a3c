// The pure pieces: the stream reader, the helper label and the step runner.
#include "app/assistant/helper_label.h"
#include "app/backend_link/ndjson_reader.h"
#include "app/skills/run_skill_steps.h"
#include "app/tools/assistant_probe/probe_inputs.h"

#include <QFile>

namespace zivo::assistant::probe {
namespace {

// The file goes through the reader slice by slice, and each object is printed as soon as the
// reader hands it out, so a small --chunk shows how lines cut in the middle are joined again.
int runNdjson(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: assistant-probe ndjson [--chunk N] FILE"));
    // Zero stands for no --chunk given. It can't clash with a real value, since anything below 1
    // is refused; a step of 0 would also keep the loop below from moving on.
    qsizetype chunk = 0;
    if (const auto text = args.option(QStringLiteral("--chunk"))) {
        bool ok = false;
        chunk = text->toLongLong(&ok);
        if (!ok || chunk < 1) return fail(QStringLiteral("--chunk must be a whole number above 0"));
    }
    QFile file(args.positional[0]);
    if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read %1").arg(args.positional[0]));
    const QByteArray bytes = file.readAll();
    // Without --chunk the whole file is one slice. For an empty file the size is raised to 1, the
    // loop is skipped and only finish is asked.
    if (chunk == 0) chunk = std::max<qsizetype>(bytes.size(), 1);
    NdjsonReader reader;
    const auto print = [](const std::vector<Json>& objects) {
        for (const Json& object : objects) printJson(Json{{"object", object}});
    };
    // The last slice is cut to what is left, as sliced must stay inside the bytes: 10 bytes with
    // --chunk 4 go in as 4, 4 and 2.
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        print(reader.feed(QByteArrayView(bytes).sliced(at, std::min(chunk, bytes.size() - at))));
    // A last line may lack its newline, so finish can still return objects. They are printed
    // before the line that closes the output.
    print(reader.finish());
    // A malformed stream is a result here, not an error: it is told in "end" and the exit code
    // stays 0.
    printJson(Json{{"end", reader.malformed() ? "malformed" : "ok"}});
    return 0;
}

int runHelperLabel(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: assistant-probe helper-label AGENTS-JSON"));
    try {
        const Json agents = jsonArgument(args.positional[0], "AGENTS-JSON");
        if (!agents.is_array()) return fail(QStringLiteral("AGENTS-JSON must be a list of texts"));
        QStringList names;
        for (const Json& agent : agents) {
            // One entry that isn't a text refuses the whole list, before any label is printed.
            if (!agent.is_string()) return fail(QStringLiteral("AGENTS-JSON must be a list of texts"));
            names.append(json::toQString(agent));
        }
        printJson(Json{{"label", json::fromQString(helperLabel(names))}});
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

int runRunSteps(const ProbeArgs& args) {
    const auto reply = args.option(QStringLiteral("--reply"));
    const auto results = args.option(QStringLiteral("--results"));
    if (args.positional.size() != 1 || !reply || !results) {
        return fail(QStringLiteral(
            "usage: assistant-probe run-steps STEPS-JSON --reply TEXT --results RESULTS-JSON [--cancel-at N]"));
    }
    try {
        const Json steps = jsonArgument(args.positional[0], "STEPS-JSON");
        const Json answers = jsonArgument(*results, "RESULTS-JSON");
        if (!steps.is_array()) return fail(QStringLiteral("STEPS-JSON must be a list"));
        if (!answers.is_array()) return fail(QStringLiteral("RESULTS-JSON must be a list"));
        // Zero means the run is not cancelled; a given number must be at least 1.
        int cancelAt = 0;
        if (const auto text = args.option(QStringLiteral("--cancel-at"))) {
            bool ok = false;
            cancelAt = text->toInt(&ok);
            if (!ok || cancelAt < 1) return fail(QStringLiteral("--cancel-at must be a whole number above 0"));
        }
        std::size_t ran = 0;
        int cancelCalls = 0;
        const skills::StepRunner runner = [&](Json) -> QCoro::Task<Json> {
            // The n-th call gets the n-th answer, whatever the step holds. With one result, a
            // second call has index 1 against size 1 and throws instead of reading past the list.
            const std::size_t index = ran++;
            if (index >= answers.size()) throw std::runtime_error("RESULTS-JSON has no result for this step");
            co_return answers[index];
        };
        // This counts how often it is asked, not how many steps ran. With --cancel-at 2 the first
        // question gives false, the second and later ones true.
        const skills::CancelTest cancelled = [&] { return cancelAt > 0 && ++cancelCalls >= cancelAt; };
        std::optional<QString> text;
        bool done = false;
        std::exception_ptr failure;
        // The closure is kept in a variable because the coroutine reaches its captures through it.
        // Exceptions are caught inside, since nobody awaits the task that run returns.
        auto run = [&]() -> QCoro::Task<void> {
            try {
                text = co_await skills::runSkillSteps(steps, *reply, runner, cancelled);
            } catch (...) {
                failure = std::current_exception();
            }
            done = true;
        };
        // The runner answers at once, so the run ends before this returns.
        run();
        // done is set after a failure too, so it is false only if the coroutine is still
        // suspended.
        if (!done) throw std::logic_error("the step run did not finish");
        // Rethrown here, outside the coroutine, so that a Rejected from the run still reaches the
        // catch below.
        if (failure) std::rethrow_exception(failure);
        printJson(Json{{"ran", ran}, {"text", text ? json::fromQString(*text) : Json()}});
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

[[maybe_unused]] const bool ndjson = zivo::probe::registerProbeCommand("ndjson", &runNdjson, {"--chunk"});
[[maybe_unused]] const bool label = zivo::probe::registerProbeCommand("helper-label", &runHelperLabel);
[[maybe_unused]] const bool steps =
    zivo::probe::registerProbeCommand("run-steps", &runRunSteps, {"--reply", "--results", "--cancel-at"});

}  // namespace
}  // namespace zivo::assistant::probe
