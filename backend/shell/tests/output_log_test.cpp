/*
 * Checks the size cap of a log file that two descriptors append to. The tests announce the size of
 * a coming write with makeRoomFor, then write through the same descriptor numbers and read back
 * which file received the bytes. That order matters: the rollover happens in the announcement, not
 * in the write itself.
 */
#include "backend/shell/output_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <string>

#include "testing/backend/temporary_folder.h"

namespace zivo::shell {
namespace {

namespace fs = std::filesystem;

// A log opened twice for appending, as the standard output and error of a
// backend the systemd unit or the app started.
class OutputLogTest : public ::testing::Test {
protected:
    // Inside zivo::shell the plain name testing finds zivo::testing, so GoogleTest's own namespace
    // needs the leading colons.
    void SetUp() override {
        folder_ = testing::makeTemporaryFolder("output-log");
        log_ = folder_ / "backend.log";
        out_ = open(log_);
        err_ = open(log_);
    }
    void TearDown() override {
        ::close(out_);
        ::close(err_);
        fs::remove_all(folder_);
    }

    static int open(const fs::path& file) {
        return ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
    // ASSERT_EQ returns from the function it stands in, so this helper must return void, and a
    // failure here does not by itself end the calling test.
    static void write(int fd, const std::string& text) {
        ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
    }
    fs::path older() const { return fs::path(log_.string() + ".1"); }

    fs::path folder_;
    fs::path log_;
    int out_ = -1;
    int err_ = -1;
};

TEST_F(OutputLogTest, RollsOverBeforeAWriteWouldPassTheCapKeepingOneOlderFile) {
    OutputLog log(log_, 100, {out_, err_});
    write(out_, std::string(60, 'a'));
    // 60 bytes plus 30 make 90, within the cap of 100, so the file stays.
    log.makeRoomFor(30);
    write(err_, std::string(30, 'b'));
    EXPECT_FALSE(fs::exists(older()));

    // 90 plus 20 would pass 100: the file moves aside, and both descriptors must lead to the new
    // one.
    log.makeRoomFor(20);
    write(out_, "c");
    write(err_, "d");
    EXPECT_EQ(testing::fileContent(older()), std::string(60, 'a') + std::string(30, 'b'));
    EXPECT_EQ(testing::fileContent(log_), "cd");

    // "cd" and 98 more bytes fill the file to exactly 100, so one further byte rolls it over and
    // replaces the previous older file.
    write(out_, std::string(98, 'e'));
    log.makeRoomFor(1);
    write(err_, "f");
    EXPECT_EQ(testing::fileContent(older()), "cd" + std::string(98, 'e'));
    EXPECT_EQ(testing::fileContent(log_), "f");
    EXPECT_FALSE(fs::exists(fs::path(log_.string() + ".2")));
}

TEST_F(OutputLogTest, AFileAlreadyOverTheCapAtStartIsRolledOver) {
    write(err_, std::string(500, 'a'));
    OutputLog log(log_, 100, {out_, err_});
    log.makeRoomFor(0);
    write(err_, "b");
    EXPECT_EQ(fs::file_size(older()), 500u);
    EXPECT_EQ(testing::fileContent(log_), "b");
}

TEST_F(OutputLogTest, FollowsTheNameWhenAnotherWriterRolledItOver) {
    OutputLog log(log_, 100, {out_, err_});
    write(out_, "old");
    fs::rename(log_, older());
    ::close(open(log_));
    // Three bytes are far below the cap; what counts here is that the descriptors still point to
    // the renamed file and must move to the new one.
    log.makeRoomFor(1);
    write(out_, "new");
    EXPECT_EQ(testing::fileContent(older()), "old");
    EXPECT_EQ(testing::fileContent(log_), "new");
}

TEST_F(OutputLogTest, LeavesAloneOutputsThatAreNotTheFile) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    write(out_, std::string(500, 'a'));
    // With no path, or a path the descriptors do not lead to, 500 bytes over a cap of 100 must
    // cause no rollover.
    for (const auto& file : {std::optional<fs::path>(), std::optional<fs::path>(folder_ / "other.log")}) {
        OutputLog log(file, 100, {pipe[1], out_});
        log.makeRoomFor(10);
    }
    // Here the path is right but the one descriptor given is a pipe, so the file is left alone
    // too.
    OutputLog log(log_, 100, {pipe[1]});
    log.makeRoomFor(10);
    EXPECT_FALSE(fs::exists(older()));
    EXPECT_EQ(fs::file_size(log_), 500u);
    ::close(pipe[0]);
    ::close(pipe[1]);
}

}  // namespace
}  // namespace zivo::shell
