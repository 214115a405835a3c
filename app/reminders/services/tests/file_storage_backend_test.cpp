/*
 * Checks the file backend on a real temporary folder: what a write leaves on disk, who may read
 * it, and what a failed write leaves behind. The last test puts ZivoStore on top, to see that a
 * document it cannot read survives the next save.
 */
#include "app/reminders/services/file_storage_backend.h"
#include "app/reminders/services/zivo_store.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace zivo::reminders {
namespace {

using zivo::testing::runTask;

// The marker tells a file that cannot be opened from an empty one.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// When stat fails the zeroed struct gives mode 0, which matches no mode expected here.
mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

class FileBackend : public ::testing::Test {
protected:
    void SetUp() override { zivo::testing::ensureQtApp(); }
    QTemporaryDir dir;
    // The two folders do not exist at first, so a write has to create them.
    QString path() const { return dir.path() + QStringLiteral("/nested/folder/zivo_data.json"); }
};

TEST_F(FileBackend, WritesThroughATemporaryFileIntoAnOwnerOnlyDocument) {
    FileStorageBackend backend(path());
    EXPECT_EQ(runTask(backend.read()), std::nullopt);

    runTask(backend.write(QStringLiteral("{\"caf\u00e9\": 1}")));
    // The second write has to replace an existing document, not only create one.
    runTask(backend.write(QStringLiteral("{\"second\": 2}")));
    EXPECT_EQ(runTask(backend.read()), QStringLiteral("{\"second\": 2}"));
    EXPECT_EQ(modeOf(path()), mode_t(0600));
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".tmp")));
}

TEST_F(FileBackend, AFailedRenameFailsTheWriteAndLeavesTheTargetAlone) {
    // A folder where the document should be: the rename cannot replace it.
    ASSERT_TRUE(QDir().mkpath(path() + QStringLiteral("/occupied")));
    FileStorageBackend backend(path());
    EXPECT_THROW(runTask(backend.write(QStringLiteral("{}"))), StorageError);
    EXPECT_TRUE(QFileInfo(path()).isDir());
    // The temporary file must go even when the rename fails.
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".tmp")));
}

TEST_F(FileBackend, TheStoreKeepsAnUnreadableDocumentBesideTheNewOne) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
    {
        // The block closes the file, so its bytes are on disk before the store opens it.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"reminders\": [{\"id\": \"precious\"");
    }
    zivo::testing::LogCapture log;
    auto clock = std::make_shared<FixedClock>(*LocalDateTime::parse(u"2026-03-10T09:00:00"));
    auto store = runTask(ZivoStore::open(std::make_unique<FileStorageBackend>(path()), clock));
    EXPECT_TRUE(store->reminders().value().isEmpty());

    // Opening gives an empty list; this change is what makes the store save over the old path.
    runTask(
        store->settings().update([](const BuddySettings& s) { return s.copyWith({.name = QStringLiteral("Bo")}); }));
    // The cut-off text is kept byte for byte, and as private as the document itself.
    EXPECT_EQ(contents(path() + QStringLiteral(".corrupt")), QByteArray("{\"reminders\": [{\"id\": \"precious\""));
    EXPECT_EQ(modeOf(path() + QStringLiteral(".corrupt")), mode_t(0600));
    EXPECT_TRUE(contents(path()).contains("\"name\": \"Bo\""));
}

}  // namespace
}  // namespace zivo::reminders
