// The data file as a real computer leaves it: damaged, from a newer Zivo,
// another program's, read-only, not a file at all; and a clean stop.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "backend/store/database.h"
#include "testing/backend/backend_process.h"
#include "testing/backend/file_modes.h"
#include "testing/backend/sqlite_pages.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::testing {
namespace {

// A program built with AddressSanitizer refuses to start unless its runtime
// comes first among the preloaded libraries; this test is built as the
// backend it starts is.
std::string preloadedAfterTheSanitizers(const std::string& module) {
#if defined(__SANITIZE_ADDRESS__)
    // Each line of the maps file ends with the path of the mapped file, so the text from the first
    // slash on is the library's path. With libasan at /usr/lib/libasan.so the result is
    // "/usr/lib/libasan.so:" followed by the module.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto path = line.find('/');
        if (path != std::string::npos && line.find("libasan", path) != std::string::npos)
            return line.substr(path) + ":" + module;
    }
#endif
    // Reached without AddressSanitizer, or when no libasan is mapped as a shared library; the
    // module is then preloaded alone.
    return module;
}

// Opened read-only, so that looking at the tables can't add any or change the file a test
// compares.
std::set<std::string> tablesIn(const std::filesystem::path& file) {
    auto db = store::Database::openPlain(file.string(), SQLITE_OPEN_READONLY);
    auto rows = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
    std::set<std::string> names;
    while (rows.step()) names.insert(rows.text("name"));
    return names;
}

// Gives every test its own temporary folder and the helpers to put a data file of a chosen kind
// there. The usual order is to prepare the file with no backend running, start one on options(),
// and read the problem through problemOf().
class DataProblemTest : public ::testing::Test {
protected:
    // Some tests take the write permission from the data folder; without giving it back first, the
    // files inside couldn't be removed.
    void TearDown() override {
        ::chmod(data_.c_str(), 0700);
        std::filesystem::remove_all(work_);
    }

    BackendProcess::Options options() const {
        BackendProcess::Options options;
        options.dataDir = data_;
        return options;
    }

    // A data folder with Zivo's file holding `count` notes, as a clean stop leaves it.
    void saveNotes(int count) {
        // The backend makes the tables itself, so the file has the real schema. A failed ASSERT
        // leaves only this helper, and the calling test goes on.
        BackendProcess backend(options());
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(backend.post("/notes/save", {{"title", "Note " + std::to_string(i)}, {"body", "words"}}).status,
                      200);
        }
        backend.stop();
    }

    // Adds `count` notes with bodies of `bodyBytes` to Zivo's file, as years of use would.
    void addNotes(int count, std::size_t bodyBytes) {
        auto db = store::Database::openPlain(file_.string(), SQLITE_OPEN_READWRITE);
        // One transaction for all rows: SQLite then commits once instead of once for each of up to
        // 3000 notes.
        store::Transaction adding(db);
        for (int i = 0; i < count; ++i) {
            db.run("INSERT INTO notes (title, body) VALUES (?1, ?2)", "Old " + std::to_string(i),
                   std::string(bodyBytes, 'w'));
        }
        adding.commit();
    }

    void makeFile(const char* sql) {
        std::filesystem::create_directories(data_);
        // The database is a temporary that ends with this statement, so the callers read the file
        // only after it is gone.
        store::Database::openPlain(file_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).execute(sql);
    }

    // The problem /version tells, after the program said it once in its log.
    nlohmann::json problemOf(BackendProcess& backend) {
        // Uses EXPECT throughout, because ASSERT can't be used in a function that returns a value.
        // Without a problem the result is null and the checks below are skipped, so callers assert
        // is_object() themselves.
        const HttpAnswer version = backend.get("/version");
        EXPECT_EQ(version.status, 200);
        const nlohmann::json problem = version.json.value("data_problem", nlohmann::json());
        if (problem.is_object()) {
            EXPECT_NE(backend.standardError().find("zivo-backend: " + problem.value("message", "?") + "\n"),
                      std::string::npos)
                << backend.standardError();
            // While the problem lasts, reading and saving must both be refused; /version is the
            // path that still answers 200.
            const HttpAnswer state = backend.get("/state");
            EXPECT_EQ(state.status, 503);
            EXPECT_EQ(state.error(), problem.value("message", "?"));
            EXPECT_EQ(backend.post("/notes/save", {{"title", "Lost?"}}).status, 503);
        }
        return problem;
    }

    // Members are initialised in the order they are declared, and each path here is built from the
    // one before, so the order must stay. Only the outer folder is created; the data folder is
    // left to the test or the backend.
    std::filesystem::path work_ = makeTemporaryFolder("zivo-data-problem");
    std::filesystem::path data_ = work_ / "data";
    std::filesystem::path file_ = data_ / "zivo.sqlite3";
};

TEST_F(DataProblemTest, ADamagedFileIsMovedAsideAndWhatCanStillBeReadComesIntoAFreshOne) {
    saveNotes(1);
    addNotes(3000, 150);
    // The notes must fill many leaf pages, so that wrecking the middle one leaves readable rows on
    // both sides of the gap.
    const auto pages = leafPagesOf(file_, "notes");
    ASSERT_GT(pages.size(), 10u);
    const LeafPage damagedPage = pages[pages.size() / 2];
    overwritePage(file_, damagedPage.number);
    // Taken after the damage, as the file moved aside must match it byte for byte, both right
    // after the move and after the stop.
    const std::string damaged = fileContent(file_);
    // One note was saved through the backend and 3000 were added directly. If the damaged page
    // held 25 rows, 2976 are left to copy.
    const std::int64_t readable = 3001 - damagedPage.rows;

    BackendProcess backend(options());
    const nlohmann::json problem = problemOf(backend);
    ASSERT_TRUE(problem.is_object());
    EXPECT_EQ(problem["cause"], "damaged");
    EXPECT_EQ(problem["file"], file_.string());
    EXPECT_EQ(problem["can_move_aside"], true);
    EXPECT_EQ(problem["message"], "Zivo's data file " + file_.string() +
                                      " is damaged, so nothing can be saved. Moving it aside keeps what can still be "
                                      "read.");

    const HttpAnswer moved = backend.post("/data/move-aside", nlohmann::json::object());
    ASSERT_EQ(moved.status, 200) << moved.body;
    const std::filesystem::path aside = moved.json["moved_to"].get<std::string>();
    EXPECT_EQ(aside.parent_path(), data_);
    // rfind with position 0 tests for a prefix; what follows "damaged-" isn't fixed here.
    EXPECT_EQ(aside.filename().string().rfind("zivo.sqlite3.damaged-", 0), 0u) << aside;
    EXPECT_EQ(fileContent(aside), damaged);
    EXPECT_EQ(moved.json["kept"]["notes"], readable) << moved.body;
    const std::string said = moved.json.value("message", "");
    // Builds the count with a thousands comma. For 2976: 2976 / 1000 is "2", and 976 + 1000 is
    // "1976", which without its first digit gives "976", so "2,976". Adding 1000 keeps leading
    // zeros: 2005 becomes "2,005".
    EXPECT_EQ(said.rfind("Zivo moved the damaged file to " + aside.string() +
                             " and kept what could still be read: " + std::to_string(readable / 1000) + "," +
                             std::to_string(readable % 1000 + 1000).substr(1) + " notes",
                         0),
              0u)
        << said;
    EXPECT_NE(backend.standardError().find("copied the rows that could still be read into the fresh file:"),
              std::string::npos);

    // The same process goes on from here: the problem is gone, the copied notes are served and a
    // new one can be saved.
    EXPECT_FALSE(backend.get("/version").json.contains("data_problem"));
    EXPECT_EQ(backend.get("/state").json["notes"].size(), static_cast<std::size_t>(readable));
    EXPECT_EQ(backend.post("/notes/save", {{"title", "Fresh"}}).status, 200);
    // The ordinary routes answer now, so a second move is a conflict and the fresh file stays
    // where it is.
    const HttpAnswer again = backend.post("/data/move-aside", nlohmann::json::object());
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.error(), "Zivo's data file is fine, so there's nothing to move aside.");
    backend.stop();
    EXPECT_EQ(fileContent(aside), damaged);

    BackendProcess restarted(options());
    EXPECT_FALSE(restarted.get("/version").json.contains("data_problem"));
    // The copied rows plus the note titled "Fresh", read by a new process, show that both reached
    // the disk.
    EXPECT_EQ(restarted.get("/state").json["notes"].size(), static_cast<std::size_t>(readable + 1));
}

TEST_F(DataProblemTest, ANewerOrForeignFileIsNeitherWrittenToNorGivenZivosTables) {
    struct Case {
        const char* cause;
        const char* sql;
        std::set<std::string> tables;
    };
    // The first file sets user_version to 99; the second leaves it at SQLite's default of 0 and
    // has a table of another program. The expected sets hold just the tables the SQL creates, so
    // one added by the backend shows up.
    const Case cases[] = {
        {"newer",
         "CREATE TABLE notes (id INTEGER PRIMARY KEY, title TEXT, body TEXT, colour TEXT);"
         "INSERT INTO notes (title, body, colour) VALUES ('Kept', '', 'red'); PRAGMA user_version = 99",
         {"notes"}},
        {"foreign",
         "CREATE TABLE photos (id INTEGER PRIMARY KEY, path TEXT); INSERT INTO photos (path) VALUES ('a')",
         {"photos"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        // Clears the whole folder, so that nothing the last case left beside the database meets
        // the next file.
        std::filesystem::remove_all(data_);
        makeFile(c.sql);
        const std::string before = fileContent(file_);
        {
            // The backend is stopped and gone before the file is read again, so a write made at
            // the stop would be found too.
            BackendProcess backend(options());
            const nlohmann::json problem = problemOf(backend);
            ASSERT_TRUE(problem.is_object());
            EXPECT_EQ(problem["cause"], c.cause);
            EXPECT_EQ(problem["can_move_aside"], true);
            backend.stop();
        }
        EXPECT_EQ(fileContent(file_), before);
        EXPECT_EQ(tablesIn(file_), c.tables);
    }
}

TEST_F(DataProblemTest, AReadOnlyFolderIsSaidAndNothingIsMoved) {
    // Root passes over permission bits, and a chmod would then prevent nothing; the test can't
    // show anything unless the modes bind.
    ASSERT_TRUE(bindFileModes());
    saveNotes(1);
    // Mode 0500 lets the folder be listed and entered but nothing be created, renamed or removed
    // in it. The note has to be saved before this.
    ASSERT_EQ(::chmod(data_.c_str(), 0500), 0);

    BackendProcess backend(options());
    const nlohmann::json problem = problemOf(backend);
    ASSERT_TRUE(problem.is_object());
    EXPECT_EQ(problem["cause"], "read_only");
    EXPECT_EQ(problem["can_move_aside"], false);
    EXPECT_EQ(problem["message"],
              "Zivo can't write to its data folder " + data_.string() + ", so nothing can be saved.");
    const HttpAnswer move = backend.post("/data/move-aside", nlohmann::json::object());
    EXPECT_EQ(move.status, 409);
    // The refusal repeats the problem's own sentence, so the user reads the cause and not just
    // that the move failed.
    EXPECT_EQ(move.error(), problem["message"]);
    EXPECT_TRUE(std::filesystem::exists(file_));
}

TEST_F(DataProblemTest, AReadOnlyFileIsNeverHiddenAndOnceMadeWritableItsNotesAreServed) {
    ASSERT_TRUE(bindFileModes());
    saveNotes(3);
    // Only the file loses its write permission here; the folder stays writable, so a rename would
    // be possible and the refusal below has to be the backend's own decision.
    ASSERT_EQ(::chmod(file_.c_str(), 0400), 0);
    const std::string before = fileContent(file_);

    BackendProcess backend(options());
    const nlohmann::json problem = problemOf(backend);
    ASSERT_TRUE(problem.is_object());
    EXPECT_EQ(problem["cause"], "read_only");
    EXPECT_EQ(problem["can_move_aside"], false);
    const std::string message = problem.value("message", "");
    EXPECT_EQ(message.rfind("Zivo's data file " + file_.string() + " is read-only (owner ", 0), 0u) << message;
    // "-r--------" is mode 0400 as ls writes it. The owner's name before it depends on the
    // machine, so the text is checked in two pieces around it.
    EXPECT_NE(message.find(", mode -r--------), so nothing can be saved. Make it writable with “chmod u+w " +
                           file_.string() + "”, and Zivo carries on."),
              std::string::npos)
        << message;
    const HttpAnswer move = backend.post("/data/move-aside", nlohmann::json::object());
    EXPECT_EQ(move.status, 409);
    EXPECT_EQ(fileContent(file_), before);

    ASSERT_EQ(::chmod(file_.c_str(), 0600), 0);
    // The backend has been running since before the chmod. This first request after it must
    // already be answered with the notes, with no restart and no failed attempt in between.
    const HttpAnswer state = backend.get("/state");
    EXPECT_EQ(state.status, 200) << state.body;
    EXPECT_EQ(state.json["notes"].size(), 3u);
    EXPECT_FALSE(backend.get("/version").json.contains("data_problem"));
    EXPECT_EQ(backend.post("/notes/save", {{"title", "Saved again"}}).status, 200);
}

TEST_F(DataProblemTest, SomethingOtherThanAFileOrFolderInTheirPlaceIsServedAsAProblem) {
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* cause;
        bool canMoveAside;
    };
    // Opening a FIFO for reading normally waits until someone writes to it, so a backend that
    // simply opened the path could hang at start. An ASSERT inside these functions leaves only the
    // function.
    const Case cases[] = {
        {"a data folder that is a file", [this] { std::ofstream(data_) << "notes\n"; }, "not_a_folder", false},
        {"a FIFO", [this] { ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0); }, "not_a_file", true},
        {"a folder", [this] { std::filesystem::create_directories(file_); }, "not_a_file", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(work_);
        // The case that puts a file in the folder's place needs the path to be free. The cause is
        // turned into a std::string because comparing two char pointers would compare addresses.
        if (std::string(c.cause) != "not_a_folder") std::filesystem::create_directories(data_);
        c.make();
        BackendProcess backend(options());
        ASSERT_TRUE(backend.running());
        const nlohmann::json problem = problemOf(backend);
        ASSERT_TRUE(problem.is_object());
        EXPECT_EQ(problem["cause"], c.cause);
        EXPECT_EQ(problem["can_move_aside"], c.canMoveAside);
        // What lies in the file's place can be moved and the program then saves notes; a file in
        // the folder's place is refused and must still be there.
        if (c.canMoveAside) {
            EXPECT_EQ(backend.post("/data/move-aside", nlohmann::json::object()).status, 200);
            EXPECT_EQ(backend.post("/notes/save", {{"title", "Fresh"}}).status, 200);
        } else {
            EXPECT_EQ(backend.post("/data/move-aside", nlohmann::json::object()).status, 409);
            EXPECT_TRUE(std::filesystem::is_regular_file(data_));
        }
        backend.stop();
    }
}

TEST_F(DataProblemTest, ADataFolderThatCannotBeMadeIsAReadOnlyOne) {
    ASSERT_TRUE(bindFileModes());
    const auto parent = work_ / "locked";
    std::filesystem::create_directories(parent);
    // The data folder doesn't exist yet, and with its parent at 0500 the backend can't create it.
    ASSERT_EQ(::chmod(parent.c_str(), 0500), 0);
    BackendProcess::Options options;
    options.dataDir = parent / "Zivo";
    BackendProcess backend(options);
    // The answer is fetched before the mode is given back, and the mode is given back before the
    // first ASSERT: a failed one would end the test, and TearDown restores only the usual data
    // folder, so the cleanup would fail.
    const nlohmann::json problem = backend.get("/version").json.value("data_problem", nlohmann::json());
    ::chmod(parent.c_str(), 0700);
    ASSERT_TRUE(problem.is_object());
    EXPECT_EQ(problem["cause"], "read_only");
    EXPECT_EQ(problem["can_move_aside"], false);
}

TEST_F(DataProblemTest, ACleanStopLeavesEverythingInTheDataFileItself) {
    saveNotes(5);
    const auto wal = std::filesystem::path(file_.string() + "-wal");
    // The order matters: file_size throws for a missing file, so it is asked only when the log
    // exists.
    EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0);

    // Only the file is copied, as a user makes a backup.
    const auto copy = work_ / "copy";
    std::filesystem::create_directories(copy);
    // Notes still in the write-ahead log would be missing from this copy, and the count below
    // would fall short of 5.
    std::filesystem::copy_file(file_, copy / "zivo.sqlite3");
    BackendProcess::Options restored;
    restored.dataDir = copy;
    BackendProcess backend(restored);
    EXPECT_EQ(backend.get("/state").json["notes"].size(), 5u);
}

// A client that asks for a large answer and reads none of it holds no stop:
// its answer is cut after the stop time, and the stop is logged.
TEST_F(DataProblemTest, AStalledReaderOfALargeStateIsCutAtAStop) {
    saveNotes(1);
    // 2000 bodies of 4000 bytes make about 8 MB, far more than the socket buffers take, so the
    // server can't finish writing to a client that doesn't read.
    addNotes(2000, 4000);
    BackendProcess backend(options());
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before connecting, because the receive buffer shapes the window offered to the server
    // from the start.
    const int small = 4096;
    ::setsockopt(client, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(backend.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string request = "GET /state HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(backend.port()) + "\r\n\r\n";
    // MSG_NOSIGNAL turns a closed connection into an error from send; otherwise SIGPIPE would end
    // the whole test program.
    ASSERT_EQ(::send(client, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    // The answer has begun: the server now waits for room to write the rest.
    char first[16];
    ASSERT_GT(::recv(client, first, sizeof first, 0), 0);

    ::kill(backend.pid(), SIGTERM);
    // Five seconds leave room for the 3000 ms an unfinished answer is given. Cutting it still
    // counts as a clean stop, so the status is 0.
    EXPECT_EQ(backend.waitForExit(std::chrono::seconds(5)), 0);
    ::close(client);
    EXPECT_NE(backend.standardError().find("zivo-backend: stopping on SIGTERM"), std::string::npos);
    EXPECT_NE(backend.standardError().find("zivo-backend: stopping: 1 answer not finished within 3000 ms cut"),
              std::string::npos)
        << backend.standardError();
}

// Nothing is lost when the write-ahead log cannot be copied in at a stop,
// but the file alone is no whole backup then: the log and the status say so.
TEST_F(DataProblemTest, ACheckpointThatFailsAtAStopIsLoggedAndEndsWithItsStatus) {
    struct Case {
        const char* name;
        bool fullDisk;
        const char* cause;
    };
    const Case cases[] = {
        {"a reader that stays", false, "database is locked"},
        {"a full disk", true, "disk I/O error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty folder; a note left by the first would make the count at
        // the end 2.
        std::filesystem::remove_all(data_);
        // The switch file lies outside the data folder, so clearing that folder doesn't remove it.
        const auto full = work_ / "disk-full";
        BackendProcess::Options withDisk = options();
        withDisk.environment = {{"LD_PRELOAD", preloadedAfterTheSanitizers(ZIVO_FULL_DISK_MODULE)},
                                {"ZIVO_TEST_FULL_DISK_UNDER", data_.string()},
                                {"ZIVO_TEST_FULL_DISK_SWITCH", full.string()}};
        BackendProcess backend(withDisk);
        // The note is saved before the disk is made full or the reader begins, so it is in the log
        // when the stop comes.
        ASSERT_EQ(backend.post("/notes/save", {{"title", "In the log"}}).status, 200);
        std::optional<store::Database> reader;
        if (c.fullDisk) {
            std::ofstream(full) << "full\n";
        } else {
            reader.emplace(store::Database::openPlain(file_.string(), SQLITE_OPEN_READONLY));
            // BEGIN alone takes no lock in SQLite; the SELECT starts the read that holds up the
            // checkpoint. The transaction stays open past the signal.
            reader->execute("BEGIN; SELECT count(*) FROM notes;");
        }
        ::kill(backend.pid(), SIGTERM);
        // Status 3 sets this stop apart from a clean one, which ends with 0.
        EXPECT_EQ(backend.waitForExit(), 3);
        EXPECT_NE(backend.standardError().find("zivo-backend: could not copy the write-ahead log into " +
                                               file_.string() + ": database checkpoint failed: " + c.cause),
                  std::string::npos)
            << backend.standardError();
        // The reader and the full disk are both cleared away before the next start. Removing the
        // switch file is no error in the case that never made it.
        if (reader) reader->execute("COMMIT");
        reader.reset();
        std::filesystem::remove(full);

        BackendProcess again(options());
        // The note comes back although the checkpoint failed, because SQLite reads the log left
        // beside the file.
        EXPECT_EQ(again.get("/state").json["notes"].size(), 1u);
    }
}

TEST_F(DataProblemTest, AStopRequestEndsTheProgramCleanly) {
    BackendProcess backend(options());
    ASSERT_EQ(backend.post("/notes/save", {{"title", "One"}}).status, 200);
    ::kill(backend.pid(), SIGINT);
    // SIGINT ends the program with 0, as SIGTERM does in the tests above when the log could be
    // copied in.
    EXPECT_EQ(backend.waitForExit(), 0);
}

}  // namespace
}  // namespace zivo::testing
