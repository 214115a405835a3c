/*
 * Copies a small folder tree in a temporary place and compares modes, sizes and links, then copies
 * again to see that an existing target is refused.
 */
#include "app/supervision/folder_copy.h"

#include <QTemporaryDir>

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

namespace zivo::supervision {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary and closes at the end of the statement, so the bytes are written
// before the next step reads the file. The parent folder must already exist.
void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(FolderCopy, CopiesFoldersFilesWithTheirModesAndLinksAsLinks) {
    QTemporaryDir root;
    const fs::path from = fs::path(root.path().toStdString()) / "zivo-backend";
    fs::create_directories(from / "lib" / "page");
    write(from / "zivo-backend", "#!/bin/sh\n");
    fs::permissions(from / "zivo-backend", fs::perms(0755));
    write(from / "lib" / "libx.so.1", std::string(300'000, 'x'));
    write(from / "lib" / "page" / "index.html", "<p>");
    // The target is relative, so the copied link points at the copied library and not back into
    // the source.
    fs::create_symlink("libx.so.1", from / "lib" / "libx.so");

    const fs::path to = fs::path(root.path().toStdString()) / "copy";
    copyFolder(from, to);
    EXPECT_EQ(fs::status(to / "zivo-backend").permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(fs::file_size(to / "lib" / "libx.so.1"), 300'000u);
    EXPECT_EQ(fs::file_size(to / "lib" / "page" / "index.html"), 3u);
    ASSERT_TRUE(fs::is_symlink(to / "lib" / "libx.so"));
    EXPECT_EQ(fs::read_symlink(to / "lib" / "libx.so"), "libx.so.1");
    // The script has 10 bytes and the page 3; the link adds nothing to the sum.
    EXPECT_EQ(filesSize(to), 300'000u + 10u + 3u);

    // Never over what is there: the error keeps its cause and names the path.
    try {
        copyFolder(from, to);
        FAIL() << "copied over an existing folder";
    } catch (const fs::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::error_code(EEXIST, std::system_category()));
        EXPECT_EQ(error.path1(), to);
    }
}

}  // namespace
}  // namespace zivo::supervision
