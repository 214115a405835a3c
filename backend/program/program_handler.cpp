/*
 * Answers requests from one of two route tables: the full one once the modules have started, or a
 * small one while the data file has a problem. The small table reports the problem and lets the
 * user move the file aside; a read-only file is also looked at again as requests come in. Both
 * ways out end in startModules(), which sets the flag that switches tables. Two locks are used:
 * `moving_` lets one recovery run at a time, and `problemLock_` guards the stored problem and is
 * taken inside it.
 */
#include "backend/program/program_handler.h"

#include <chrono>
#include <map>
#include <stdexcept>

#include "backend/assistant/rules.h"
#include "backend/program/program_routes.h"
#include "backend/shell/failures.h"
#include "backend/store/readable_copy.h"

namespace zivo::program {

using shell::Reply;
using shell::RouteRequest;

namespace {

std::string withThousands(std::int64_t count) {
    std::string digits = std::to_string(count);
    // Works from the right, so an insertion doesn't shift the places still to come: 1234567
    // becomes 1234,567 at 4, then 1,234,567 at 1. Stopping at 0 keeps 123456 from getting a
    // leading comma.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    return digits;
}

std::string countOf(std::int64_t count, const char* one, const char* many) {
    return withThousands(count) + " " + (count == 1 ? one : many);
}

// The rows copied by table, for the log; counts only, never content.
std::string keptLine(const std::map<std::string, std::int64_t>& kept) {
    std::string line = "copied the rows that could still be read into the fresh file:";
    for (const auto& [table, rows] : kept) line += " " + table + " " + std::to_string(rows) + ";";
    if (kept.empty()) line += " none could be read";
    return line;
}

}  // namespace

std::string keptSentence(const std::filesystem::path& aside, const std::map<std::string, std::int64_t>& kept) {
    std::int64_t notes = 0;
    std::int64_t others = 0;
    // Rows of all tables but `notes` are summed together: 1200 notes and 3 rows elsewhere read
    // "1,200 notes and 3 other saved items". With no notes but one other row it says "0 notes and
    // 1 other saved item".
    for (const auto& [table, rows] : kept) (table == "notes" ? notes : others) += rows;
    const std::string moved = "Zivo moved the damaged file to " + aside.string();
    if (notes + others == 0) return moved + ". Nothing in it could be read, so Zivo started fresh.";
    std::string sentence = moved + " and kept what could still be read: " + countOf(notes, "note", "notes");
    if (others > 0) sentence += " and " + countOf(others, "other saved item", "other saved items");
    return sentence + ".";
}

// The problem routes are filled here, so they can answer before any module has started; `routes_`
// gets its entries in startModules().
ProgramHandler::ProgramHandler(shell::BackendContext& context, const std::vector<shell::BackendModule>& modules,
                               const std::vector<std::string>& intentOrder, int port, LogLine log)
    : context_(context),
      modules_(modules),
      intentOrder_(intentOrder),
      log_(std::move(log)),
      handler_(routes_, port, log_),
      problemHandler_(problemRoutes_, port, log_) {
    problemRoutes_.addGet("/version", [this](const RouteRequest&) {
        nlohmann::json answer = versionAnswer(context_);
        // Added only while a problem is stored; `can_move_aside` is the same flag moveAside()
        // checks before it touches the file.
        if (auto problem = dataProblem()) {
            answer["data_problem"] = {{"message", problem->message},
                                      {"file", problem->file.string()},
                                      {"cause", store::causeName(problem->cause)},
                                      {"can_move_aside", problem->canMoveAside}};
        }
        return Reply::ofJson(std::move(answer));
    });
    problemRoutes_.addPost(kMoveAsidePath, [this](const RouteRequest&) { return moveAside(); });
    // answer() is const and can't call takeUpMendedFile() itself, so it goes through this
    // callback.
    lookAgain_ = [this] { takeUpMendedFile(); };
}

// Call it without holding `problemLock_`, which it takes at the end. On a StartFailure `started_`
// stays false and the stored problem stays as it was.
void ProgramHandler::startModules() {
    try {
        store::Database db = context_.connect();
        store::Transaction startUp(db);
        for (const auto& module : modules_) {
            if (module.atStart) module.atStart(db);
        }
        // One commit for all the hooks, reached only when none of them threw.
        startUp.commit();
    } catch (const std::exception& error) {
        throw StartFailure{StartFailure::Step::dataFolder, error.what()};
    }
    try {
        addProgramRoutes(context_, routes_);
        for (const auto& module : modules_) {
            if (module.addRoutes) module.addRoutes(context_, routes_);
        }
        assistant::installLocalChain(context_.localIntents().inOrder(intentOrder_));
    } catch (const std::invalid_argument& error) {
        // A refused test switch, such as a service address that is not
        // loopback, or local intents that do not match the order.
        throw StartFailure{StartFailure::Step::modules, error.what()};
    }
    // Set only after the routes and the intent chain are in place. The release pairs with the
    // acquire in current(), so a thread that sees true also sees the filled table.
    started_.store(true, std::memory_order_release);
    std::lock_guard lock(problemLock_);
    problem_.reset();
}

void ProgramHandler::enterDataProblem(store::DataProblem problem) {
    std::lock_guard lock(problemLock_);
    problem_ = std::move(problem);
}

std::optional<store::DataProblem> ProgramHandler::dataProblem() const {
    std::lock_guard lock(problemLock_);
    return problem_;
}

const shell::Handler& ProgramHandler::current() const {
    return started_.load(std::memory_order_acquire) ? handler_ : problemHandler_;
}

std::optional<Reply> ProgramHandler::screen(const shell::RequestHead& head) const {
    return current().screen(head);
}

Reply ProgramHandler::answer(const shell::RequestHead& head, std::string_view body) const {
    // Looks before the handler is chosen, so the request that finds the file mended is itself
    // answered from the full routes.
    if (!started_.load(std::memory_order_acquire)) lookAgain_();
    const shell::Handler& handler = current();
    if (&handler == &problemHandler_) {
        // Methods other than POST are looked up as GET. A target the problem table doesn't know
        // gets a 503 with the problem's sentence, rather than an answer that the route is missing.
        const auto method = head.method == "POST" ? shell::RouteTable::Method::Post : shell::RouteTable::Method::Get;
        if (problemRoutes_.find(method, head.target) == nullptr) {
            if (auto problem = dataProblem()) return Reply::error(503, problem->message);
        }
    }
    return handler.answer(head, body);
}

void ProgramHandler::takeUpMendedFile() {
    const auto problem = dataProblem();
    // Runs on each request until the start succeeds, so the tests that end it early come before
    // the lock. Only a read-only file can mend this way; other causes need moveAside() or a
    // restart.
    if (!problem || problem->cause != store::DataCause::readOnly || !store::writableNow(problem->file)) return;
    std::lock_guard moving(moving_);
    // Another request may have finished the start while this one waited for `moving_`; starting
    // again would add the routes twice.
    if (!dataProblem()) return;
    std::optional<store::DataProblem> now;
    try {
        now = store::checkDataFolder(problem->file, context_.store().schema());
    } catch (const std::exception& error) {
        log_("zivo-backend: cannot look at the data file " + problem->file.string() + " again: " + error.what());
        return;
    }
    if (now) {
        // Logged only when the sentence changed, or each request would repeat the same line.
        if (now->message != problem->message) log_("zivo-backend: " + now->message);
        enterDataProblem(*now);
        return;
    }
    log_("zivo-backend: the data file " + problem->file.string() + " can be written now; starting");
    try {
        startModules();
    } catch (const StartFailure& failure) {
        log_("zivo-backend: cannot start on the data file " + problem->file.string() + ": " + failure.what);
    }
}

// Holds `moving_` throughout, so of two requests at once the second finds no problem left, or one
// that can't be moved aside, and is refused.
Reply ProgramHandler::moveAside() {
    std::lock_guard moving(moving_);
    const auto problem = dataProblem();
    if (!problem) throw shell::Refusal::conflict("Zivo's data file is fine, so there's nothing to move aside.");
    if (!problem->canMoveAside) throw shell::Refusal::conflict(problem->message);

    std::filesystem::path aside;
    try {
        aside = store::moveAside(*problem, std::chrono::system_clock::now());
    } catch (const store::StorageError& error) {
        log_(std::string("zivo-backend: ") + error.what());
        // The stored problem is untouched here, so the user can ask again.
        throw shell::Refusal::notSaved(error.what());
    }
    log_("zivo-backend: moved the data file " + problem->file.string() + " aside to " + aside.string() +
         "; starting with a fresh one");
    // For failures after the move: the old file is already aside, so the new problem forbids a
    // second move and its sentence says where the file went. It returns the refusal for the caller
    // to throw.
    const auto stuck = [&](const std::string& what, const std::string& sentence) {
        log_("zivo-backend: cannot start on a fresh data file " + problem->file.string() + ": " + what);
        store::DataProblem left = *problem;
        left.message = sentence;
        left.canMoveAside = false;
        enterDataProblem(left);
        return shell::Refusal::notSaved(sentence);
    };
    // Empty means no copy was tried; an empty map means a damaged file gave no rows, which
    // keptSentence() words as a fresh start.
    std::optional<std::map<std::string, std::int64_t>> kept;
    if (problem->cause == store::DataCause::damaged) {
        try {
            store::Database db = context_.connect();
            // Copied and committed before startModules(), so the modules' start hooks run on a
            // file that already holds the kept rows.
            store::Transaction copy(db);
            kept = store::copyReadableRows(aside, db);
            copy.commit();
        } catch (const std::exception& error) {
            throw stuck(error.what(), "Zivo moved its data file aside to " + aside.string() +
                                          ", but can't copy what could still be read into a fresh one in " +
                                          problem->file.parent_path().string() + ".");
        }
        log_("zivo-backend: " + keptLine(*kept));
    }
    try {
        startModules();
    } catch (const StartFailure& failure) {
        throw stuck(failure.what, "Zivo moved its data file aside to " + aside.string() +
                                      ", but can't start a fresh one in " + problem->file.parent_path().string() + ".");
    }
    nlohmann::json answer{{"moved_to", aside.string()}};
    // For causes other than damage the answer carries only `moved_to`.
    if (kept) {
        answer["kept"] = *kept;
        answer["message"] = keptSentence(aside, *kept);
    }
    return Reply::ofJson(std::move(answer));
}

}  // namespace zivo::program
