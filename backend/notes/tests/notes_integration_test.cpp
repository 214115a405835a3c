/*
 * Runs the real backend as a separate process and talks to it over HTTP, so routes, storage and
 * snapshot are tested together. Tests that restart the program keep its data in a folder of their
 * own and end one process before starting the next on it. They compare the answers to writes with
 * GET /state, with the state after a restart, and with what survives a kill.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "testing/backend/backend_process.h"

namespace zivo::testing {
namespace {

using nlohmann::json;

// Keeps the order of the answer, so comparing titles also checks that the newest comes first.
std::vector<std::string> titlesOf(const HttpAnswer& answer) {
    std::vector<std::string> titles;
    for (const auto& note : answer.json["notes"]) titles.push_back(note["title"]);
    return titles;
}

TEST(NotesApi, SaveListUpdateDelete) {
    BackendProcess backend;
    auto answer = backend.post("/notes/save", json{{"title", "  Groceries "}, {"body", "milk"}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    // A null id must create a note just as a missing one does, and the empty title is replaced
    // because the body has text.
    answer = backend.post("/notes/save", json{{"id", nullptr}, {"title", ""}, {"body", "hello"}});
    EXPECT_EQ(titlesOf(answer), (std::vector<std::string>{"Untitled note", "Groceries"}));
    EXPECT_EQ(answer.json["devices"].size(), 3u) << "notes answers carry the whole snapshot";

    const auto groceriesId = answer.json["notes"][1]["id"];
    answer = backend.post("/notes/save", json{{"id", groceriesId}, {"title", "Groceries"}, {"body", "eggs"}});
    // Compares the whole entry at index 1: the edited note keeps its id and its place, since the
    // order goes by id and not by the time of the edit.
    EXPECT_EQ(answer.json["notes"][1], json({{"id", groceriesId}, {"title", "Groceries"}, {"body", "eggs"}}));

    answer = backend.post("/notes/save", json{{"title", " "}, {"body", "  \n"}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Write something first");

    answer = backend.post("/notes/delete", json{{"id", groceriesId}});
    EXPECT_EQ(titlesOf(answer), std::vector<std::string>{"Untitled note"});
    // Deleting the same note again still answers 200, so a repeated request does no harm.
    EXPECT_EQ(backend.post("/notes/delete", json{{"id", groceriesId}}).status, 200);

    // Saving an edit to a note deleted meanwhile must not look saved.
    answer = backend.post("/notes/save", json{{"id", groceriesId}, {"title", "Lost"}, {"body", ""}});
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.error(), "Not found");

    // An id as text, no id at all, and a fraction: none of them may be read as some note's number.
    for (const json& bad : {json{{"id", "1"}}, json::object(), json{{"id", 1.5}}}) {
        answer = backend.post("/notes/delete", bad);
        EXPECT_EQ(answer.status, 400) << bad;
        EXPECT_EQ(answer.error(), "Invalid request") << bad;
    }
    answer = backend.post("/notes/save", json{{"title", 12}});
    EXPECT_EQ(answer.error(), "Invalid request");
    EXPECT_EQ(titlesOf(backend.get("/state")), std::vector<std::string>{"Untitled note"});
}

TEST(BootstrapApi, ImportsOnceAcrossRestarts) {
    const auto folder = makeTemporaryFolder("zivo-bootstrap");
    BackendProcess::Options options;
    options.dataDir = folder / "data";
    // The braces matter: the outer pair around the note makes a list with one object in it. With
    // one pair fewer, `notes` would be the object itself and be refused.
    const json request = {{"notes", {{{"title", "From the app"}, {"body", "old"}}}}};
    {
        // The inner block ends this process before the next one opens the same data. The second
        // post checks the marker within one run, the post after the block checks it across a
        // restart.
        BackendProcess backend(options);
        EXPECT_EQ(titlesOf(backend.post("/bootstrap", request)), std::vector<std::string>{"From the app"});
        EXPECT_EQ(titlesOf(backend.post("/bootstrap", request)), std::vector<std::string>{"From the app"});
    }
    BackendProcess again(options);
    auto answer = again.post("/bootstrap", request);
    EXPECT_EQ(titlesOf(answer), std::vector<std::string>{"From the app"});
    EXPECT_EQ(answer.json["devices"].size(), 3u);
    std::filesystem::remove_all(folder);
}

TEST(BootstrapApi, MalformedImportStoresNothing) {
    BackendProcess backend;
    // The first entry is good and the second is not a note; the good one must not be stored on its
    // own.
    auto answer = backend.post("/bootstrap", json{{"notes", {{{"title", "ok"}}, "not a note"}}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Invalid request");
    EXPECT_TRUE(backend.get("/state").json["notes"].empty());
    // The marker was not written either, so the import can still happen.
    EXPECT_EQ(titlesOf(backend.post("/bootstrap", json{{"notes", {{{"title", "ok"}}}}})),
              std::vector<std::string>{"ok"});
}

// What a write answers is, byte for byte, what GET /state answers after it
// and what the program answers once started again on the same data.
TEST(NotesApi, AnswersReadAsTheStateAndAsAfterARestart) {
    const auto folder = makeTemporaryFolder("zivo-answers-afresh");
    BackendProcess::Options options;
    options.dataDir = folder / "data";
    // The ids 1 and 2 are those a fresh database gives to the first two saves, so the order of
    // this list matters. The edit puts a non-ASCII letter through storage, and /devices/set
    // changes a part of the snapshot other than the notes.
    const std::vector<std::pair<std::string, json>> writes = {
        {"/notes/save", {{"title", "First"}}},
        {"/notes/save", {{"title", "Second"}, {"body", "b"}}},
        {"/notes/save", {{"id", 1}, {"title", "Edited"}, {"body", "ü"}}},
        {"/devices/set", {{"name", "Desk lamp"}, {"active", true}}},
        {"/bootstrap", {{"notes", {{{"title", "Imported"}}}}}},
        {"/notes/delete", {{"id", 2}}},
    };
    std::string last;
    // Steps by three, so the six writes are split over two runs of the program: 0 to 2 and 3 to 5.
    // The list's length must stay a multiple of three, or the inner loop would read past its end.
    for (std::size_t start = 0; start < writes.size(); start += 3) {
        BackendProcess backend(options);
        // The first run has no earlier answer to compare with.
        if (start > 0) {
            EXPECT_EQ(backend.get("/state").body, last) << "after a restart";
        }
        for (std::size_t i = start; i < start + 3; ++i) {
            const HttpAnswer answer = backend.post(writes[i].first, writes[i].second);
            ASSERT_EQ(answer.status, 200) << writes[i].first;
            // Compares raw bodies, not parsed json, so key order and number format must agree as
            // well.
            EXPECT_EQ(backend.get("/state").body, answer.body) << writes[i].first;
            last = answer.body;
        }
    }
    // A third start on the same data. The temporary process is gone at the end of this statement,
    // before its folder is removed.
    EXPECT_EQ(BackendProcess(options).get("/state").body, last) << "after a restart";
    std::filesystem::remove_all(folder);
}

// Saves that commit together are answered only once their commit is on
// disk: killing the program amid them loses none that was answered.
TEST(NotesApi, AKillDuringBusySavesLosesNoAnsweredSave) {
    const auto folder = makeTemporaryFolder("zivo-kill-saves");
    BackendProcess::Options options;
    options.dataDir = folder / "data";
    std::set<std::string> answered;
    {
        BackendProcess backend(options);
        std::mutex lock;
        std::atomic<bool> killed{false};
        std::vector<std::thread> writers;
        // Sixteen clients save at the same time so that saves overlap; the writer's number in the
        // title keeps titles distinct.
        for (int w = 0; w < 16; ++w) {
            writers.emplace_back([&, w] {
                for (int i = 0; !killed; ++i) {
                    const std::string title = std::to_string(w) + "/" + std::to_string(i);
                    // A save without a 200 is not recorded. It may or may not have reached the
                    // disk, and the test makes no claim about it. This is also how posts end once
                    // the program is dead.
                    if (backend.post("/notes/save", json{{"title", title}}).status != 200) continue;
                    std::lock_guard guard(lock);
                    answered.insert(title);
                }
            });
        }
        while (true) {
            {
                // The lock covers just the size check; sleeping while holding it would keep the
                // writers from recording their answers.
                std::lock_guard guard(lock);
                if (answered.size() >= 300) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(backend.pid(), SIGKILL);
        // Set after the signal, so the writers are still posting when the program dies. Setting it
        // first could let them finish and leave nothing in flight.
        killed = true;
        // The threads use backend, lock and killed by reference, so they must end before this
        // block does.
        for (auto& writer : writers) writer.join();
    }
    BackendProcess again(options);
    std::set<std::string> stored;
    const HttpAnswer state = again.get("/state");
    for (const auto& note : state.json["notes"]) stored.insert(note["title"].get<std::string>());
    std::vector<std::string> lost;
    // Checked in one direction: a stored note whose answer did not arrive is fine, an answered one
    // that is not stored is a loss.
    for (const auto& title : answered) {
        if (!stored.contains(title)) lost.push_back(title);
    }
    // The streamed message is evaluated only when the check fails, so lost.front() is not reached
    // with an empty list.
    EXPECT_TRUE(lost.empty()) << lost.size() << " of " << answered.size() << " answered saves lost, the first "
                              << lost.front();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zivo::testing
