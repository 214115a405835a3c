// The voice reminder actions on the reminder store and scheduler in memory:
// `spoken-when`, `reminder-action`, `import-tasks`.
#include "app/reminders/actions/import_backend_tasks.h"
#include "app/reminders/actions/perform_reminder_action.h"
#include "app/reminders/actions/spoken_when.h"
#include "app/reminders/testing/in_memory_reminders.h"
#include "app/tools/assistant_probe/probe_inputs.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace zivo::assistant::probe {
namespace {

// A missing option and an unreadable one are rejected with the same message, which makes --now
// mandatory wherever this reads it.
LocalDateTime localArgument(const std::optional<QString>& text, const char* what) {
    const auto value = text ? LocalDateTime::parse(*text) : std::nullopt;
    if (!value) throw Rejected{QStringLiteral("%1 must be a local date-time").arg(QString::fromLatin1(what))};
    return *value;
}

// A run on the reminders in memory, their clock standing at --now.
class ReminderRun {
public:
    // A missing or bad --now throws from the initializers, before the store is built. The
    // reminders from --store are then all read, relative to that time, and seeded in one go;
    // without --store the run begins with an empty list.
    ReminderRun(const ProbeArgs& args)
        : now_(localArgument(args.option(QStringLiteral("--now")), "--now")),
          clock_(std::make_shared<FixedClock>(now_)),
          reminders_(clock_) {
        const Json list = args.option(QStringLiteral("--store"))
                              ? jsonArgument(*args.option(QStringLiteral("--store")), "REMINDERS-JSON")
                              : Json::array();
        if (!list.is_array()) throw Rejected{QStringLiteral("REMINDERS-JSON must be a list")};
        QList<reminders::Reminder> seeded;
        for (const Json& item : list) {
            QString why;
            auto reminder = reminders::Reminder::fromJson(item, now_, LocalZone::system(), &why);
            if (!reminder) throw Rejected{QStringLiteral("a reminder cannot be read: %1").arg(why)};
            seeded.append(*reminder);
        }
        // Waits for the seeding to end, so the command's action finds the complete store.
        wait(reminders_.seed(seeded));
    }

    LocalDateTime now() const { return now_; }
    reminders::ReminderServices services() { return reminders_.services(); }

    Json stored() const {
        Json out = Json::array();
        for (const auto& reminder : reminders_.list()) out.push_back(reminder.toJson());
        return out;
    }

    // Runs the task on a local event loop and returns its result or rethrows its exception. The
    // result sits in an optional, so T needs no default constructor.
    template <typename T>
    T wait(QCoro::Task<T> task) {
        std::optional<T> value;
        std::exception_ptr failure;
        bool done = false;
        QEventLoop loop;
        auto run = [&](QCoro::Task<T> inner) -> QCoro::Task<void> {
            try {
                value.emplace(co_await inner);
            } catch (...) {
                failure = std::current_exception();
            }
            done = true;
            loop.quit();
        };
        run(std::move(task));
        // A task that ended without suspending has already called quit(), which does nothing
        // before exec(); entering the loop would then hang.
        if (!done) loop.exec();
        if (failure) std::rethrow_exception(failure);
        // With no failure the task has returned, so the optional is filled.
        return std::move(*value);
    }
    // An optional cannot hold void, so the task is wrapped in one that returns a bool. The inner
    // call takes the template above, not this overload, so it does not recurse.
    void wait(QCoro::Task<void> task) {
        wait([](QCoro::Task<void> inner) -> QCoro::Task<bool> {
            co_await inner;
            co_return true;
        }(std::move(task)));
    }

private:
    // QCoreApplication keeps references to argc and argv, so these are members declared before it.
    // It in turn comes before the reminders, whose tasks need its event loop.
    int argc_ = 1;
    char name_[16] = "assistant-probe";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_{argc_, argv_};
    LocalDateTime now_;
    std::shared_ptr<FixedClock> clock_;
    zivo::testing::InMemoryReminders reminders_;
};

// Works from the two given times alone, so it needs neither a reminder store nor an event loop.
int runSpokenWhen(const ProbeArgs& args) {
    try {
        if (args.positional.size() != 1)
            return fail(QStringLiteral("usage: assistant-probe spoken-when --now LOCAL DUE"));
        const LocalDateTime now = localArgument(args.option(QStringLiteral("--now")), "--now");
        const LocalDateTime due = localArgument(args.positional[0], "DUE");
        printJson(Json{{"text", json::fromQString(reminders::spokenWhen(due, now))}});
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

int runReminderAction(const ProbeArgs& args) {
    try {
        if (args.positional.size() != 1) {
            return fail(QStringLiteral(
                "usage: assistant-probe reminder-action --now LOCAL [--store REMINDERS-JSON] ACTION-JSON"));
        }
        // Read before the run is built, so a malformed action is reported ahead of a malformed
        // store.
        const Json action = jsonArgument(args.positional[0], "ACTION-JSON");
        ReminderRun run(args);
        const Json outcome = run.wait(reminders::performReminderAction(run.services(), action, run.now()));
        // The list is taken after the action has ended and shows the store as the action left it.
        printJson(Json{{"outcome", outcome}, {"reminders", run.stored()}});
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

int runImportTasks(const ProbeArgs& args) {
    try {
        if (args.positional.size() != 1) {
            return fail(
                QStringLiteral("usage: assistant-probe import-tasks --now LOCAL [--store REMINDERS-JSON] TASKS-JSON"));
        }
        const Json tasks = jsonArgument(args.positional[0], "TASKS-JSON");
        // Reported directly instead of thrown; the caller gets the same kind of error result
        // either way.
        if (!tasks.is_array()) return fail(QStringLiteral("TASKS-JSON must be a list"));
        ReminderRun run(args);
        // The count comes from the import itself, while the printed list also holds the reminders
        // seeded from --store.
        const int imported = run.wait(reminders::importBackendTasks(run.services(), tasks, run.now()));
        printJson(Json{{"imported", imported}, {"reminders", run.stored()}});
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

// The constants exist for their initializers, which register the commands during static
// initialization. The last argument names the options a command takes; this one reads no store and
// so lists --now alone.
[[maybe_unused]] const bool spoken = zivo::probe::registerProbeCommand("spoken-when", &runSpokenWhen, {"--now"});
[[maybe_unused]] const bool action =
    zivo::probe::registerProbeCommand("reminder-action", &runReminderAction, {"--now", "--store"});
[[maybe_unused]] const bool import =
    zivo::probe::registerProbeCommand("import-tasks", &runImportTasks, {"--now", "--store"});

}  // namespace
}  // namespace zivo::assistant::probe
