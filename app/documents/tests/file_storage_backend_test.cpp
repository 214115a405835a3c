#include "app/documents/file_storage_backend.h"
#include "app/documents/zivo_store.h"
#include "platform/files/atomic_file.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zivo::documents {
namespace {

using zivo::testing::runTask;

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

class FileBackend : public ::testing::Test {
protected:
    void SetUp() override { zivo::testing::ensureQtApp(); }
    QTemporaryDir dir;
    QString path() const { return dir.path() + QStringLiteral("/nested/folder/zivo_data.json"); }
};

TEST_F(FileBackend, WritesThroughATemporaryFileIntoAnOwnerOnlyDocument) {
    FileStorageBackend backend(path());
    EXPECT_EQ(runTask(backend.read()), std::nullopt);

    runTask(backend.write(QStringLiteral("{\"caf\u00e9\": 1}")));
    runTask(backend.write(QStringLiteral("{\"second\": 2}")));
    EXPECT_EQ(runTask(backend.read()), QStringLiteral("{\"second\": 2}"));
    EXPECT_EQ(modeOf(path()), mode_t(0600));
    EXPECT_EQ(modeOf(dir.path() + QStringLiteral("/nested")), mode_t(0700));
    EXPECT_EQ(modeOf(dir.path() + QStringLiteral("/nested/folder")), mode_t(0700));
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files), QStringList{"zivo_data.json"});
}

TEST_F(FileBackend, AWriteLeavesAnotherWritersTemporaryFileAlone) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
    {
        QFile other(path() + QStringLiteral(".tmp"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("half of another writer's document");
    }
    FileStorageBackend backend(path());
    runTask(backend.write(QStringLiteral("{\"mine\": 1}")));
    EXPECT_EQ(contents(path()), QByteArray("{\"mine\": 1}"));
    EXPECT_EQ(contents(path() + QStringLiteral(".tmp")), QByteArray("half of another writer's document"));
}

TEST_F(FileBackend, WritersAtOnceNeverLeaveAnEmptyOrMixedDocument) {
    FileStorageBackend backend(path());
    runTask(backend.write(QStringLiteral("{}")));
    ASSERT_EQ(contents(path()), QByteArray("{}"));
    // Each writer's document differs in length, so a mix of two would show.
    const auto document = [](int writer) { return QByteArray(100 + writer * 4000, char('a' + writer)); };
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer) {
        writers.emplace_back([&, writer] {
            for (int i = 0; i < 100; ++i)
                if (platform::replaceFileAtomically(path(), document(writer))) ++failures;
        });
    }
    std::vector<QByteArray> seen;
    std::thread reader([&] {
        while (!done) seen.push_back(contents(path()));
    });
    for (auto& writer : writers) writer.join();
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    for (const QByteArray& read : seen) {
        bool whole = read == "{}";
        for (int writer = 0; writer < 4; ++writer) whole = whole || read == document(writer);
        ASSERT_TRUE(whole) << read.size() << " bytes: " << read.left(20).constData();
    }
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files), QStringList{"zivo_data.json"});
}

TEST_F(FileBackend, ADocumentThatCannotBeReadAnswersAnEmptyTextNotNothing) {
    // A folder in the document's place: it exists, but cannot be read.
    ASSERT_TRUE(QDir().mkpath(path()));
    FileStorageBackend backend(path());
    EXPECT_EQ(runTask(backend.read()), QString());
}

TEST_F(FileBackend, AnEmptyDocumentIsKeptAsCorrupt) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    zivo::testing::LogCapture log;
    auto clock = std::make_shared<FixedClock>(*LocalDateTime::parse(u"2026-03-10T09:00:00"));
    auto store = runTask(ZivoStore::open(std::make_unique<FileStorageBackend>(path()), clock));
    runTask(
        store->settings().update([](const BuddySettings& s) { return s.copyWith({.name = QStringLiteral("Bo")}); }));
    EXPECT_EQ(contents(path() + QStringLiteral(".corrupt")), QByteArray());
    EXPECT_TRUE(contents(path()).contains("\"name\": \"Bo\""));
}

TEST_F(FileBackend, AFailedRenameFailsTheWriteWithItsCauseAndLeavesTheTargetAlone) {
    // A folder where the document should be: the rename cannot replace it.
    ASSERT_TRUE(QDir().mkpath(path() + QStringLiteral("/occupied")));
    FileStorageBackend backend(path());
    try {
        runTask(backend.write(QStringLiteral("{}")));
        ADD_FAILURE() << "the failed write was reported as done";
    } catch (const StorageError& error) {
        EXPECT_EQ(error.failure().code, EISDIR);
        EXPECT_EQ(error.failure().folder, QFileInfo(path()).absolutePath());
        EXPECT_TRUE(error.failure().message.startsWith(QStringLiteral("cannot rename over ") + path()));
    }
    EXPECT_TRUE(QFileInfo(path()).isDir());
    // No temporary file is left behind.
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"zivo_data.json"});
}

TEST_F(FileBackend, TheStoreKeepsAnUnreadableDocumentBesideTheNewOne) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"reminders\": [{\"id\": \"precious\"");
    }
    zivo::testing::LogCapture log;
    auto clock = std::make_shared<FixedClock>(*LocalDateTime::parse(u"2026-03-10T09:00:00"));
    auto store = runTask(ZivoStore::open(std::make_unique<FileStorageBackend>(path()), clock));
    EXPECT_TRUE(store->reminders().value().isEmpty());

    runTask(
        store->settings().update([](const BuddySettings& s) { return s.copyWith({.name = QStringLiteral("Bo")}); }));
    EXPECT_EQ(contents(path() + QStringLiteral(".corrupt")), QByteArray("{\"reminders\": [{\"id\": \"precious\""));
    EXPECT_EQ(modeOf(path() + QStringLiteral(".corrupt")), mode_t(0600));
    EXPECT_TRUE(contents(path()).contains("\"name\": \"Bo\""));
}

}  // namespace
}  // namespace zivo::documents
