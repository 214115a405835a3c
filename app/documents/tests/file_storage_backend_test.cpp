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

QStringList keptCopies(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("zivo_data.json.*")}, QDir::Files, QDir::Name);
}

void put(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A document with three reminders and the buddy named Bo, as Zivo writes it.
QByteArray threeReminders() {
    return QByteArrayLiteral(
        "{\n  \"schemaVersion\": 1,\n  \"savedAt\": \"2026-03-10T09:00:00.000\",\n  \"reminders\": [\n"
        "    {\"id\": \"a\", \"title\": \"Call mum\", \"due\": \"2026-03-11T18:00:00\"},\n"
        "    {\"id\": \"b\", \"title\": \"Pay rent\", \"due\": \"2026-03-12T09:00:00\"},\n"
        "    {\"id\": \"c\", \"title\": \"Water plants\", \"due\": \"2026-03-13T09:00:00\"}\n  ],\n"
        "  \"settings\": {\"name\": \"Bo\", \"userName\": \"Ann\"}\n}\n");
}

struct DamagedFile {
    const char* name;
    std::function<QByteArray()> bytes;  // none: a folder in the document's place
    QStringList recovered;
    QString buddyName;
};

class DamagedFiles : public FileBackend, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedFiles, AreKeptByteForByteAndWhatCanBeReadComesBack) {
    const DamagedFile& c = GetParam();
    const QString folder = QFileInfo(path()).absolutePath();
    std::optional<QByteArray> bytes;
    if (c.bytes) {
        bytes = c.bytes();
        put(path(), *bytes);
    } else {
        ASSERT_TRUE(QDir().mkpath(path()));
    }
    zivo::testing::LogCapture log;
    auto clock = std::make_shared<FixedClock>(*LocalDateTime::parse(u"2026-03-10T09:00:00"));
    auto store =
        runTask(ZivoStore::open(std::make_unique<FileStorageBackend>(path(), dir.path() + "/held.json"), clock));
    QStringList ids;
    for (const auto& reminder : store->reminders().value()) ids.append(reminder.id());
    EXPECT_EQ(ids, c.recovered);
    EXPECT_EQ(store->settings().value().name(), c.buddyName);

    if (!bytes) {
        // Nothing is written over a document that cannot be opened; the
        // failure names it and the cause.
        EXPECT_TRUE(QFileInfo(path()).isDir());
        EXPECT_EQ(keptCopies(folder), QStringList{});
        ASSERT_TRUE(store->saveState().value().failure);
        EXPECT_EQ(store->saveState().value().failure->causeSentence(),
                  QStringLiteral("Zivo can’t read your reminders file %1: it is a folder.").arg(path()));
        return;
    }
    const QString copy = QStringLiteral("zivo_data.json.damaged-20260310-090000");
    EXPECT_EQ(keptCopies(folder), QStringList{copy});
    EXPECT_EQ(contents(folder + u'/' + copy), *bytes);
    EXPECT_EQ(modeOf(folder + u'/' + copy), mode_t(0600));
    EXPECT_EQ(contents(path()), store->exportJson().toUtf8());
    EXPECT_EQ(store->notices().value().size(), 1);
    EXPECT_TRUE(store->notices().value().value(0).contains(copy)) << qPrintable(store->notices().value().value(0));
}

INSTANTIATE_TEST_SUITE_P(Documents, DamagedFiles,
                         ::testing::Values(DamagedFile{"CutInsideAReminder",
                                                       [] {
                                                           const QByteArray text = threeReminders();
                                                           return text.left(text.indexOf("Water"));
                                                       },
                                                       {"a", "b"},
                                                       QStringLiteral("Zivo")},
                                           DamagedFile{"CutInsideTheSettings",
                                                       [] {
                                                           const QByteArray text = threeReminders();
                                                           return text.left(text.indexOf("\"userName\"") + 14);
                                                       },
                                                       {"a", "b", "c"},
                                                       QStringLiteral("Bo")},
                                           DamagedFile{"ABadByte",
                                                       [] {
                                                           QByteArray text = threeReminders();
                                                           text[text.indexOf("{\"id\": \"b\"")] = '\xff';
                                                           return text;
                                                       },
                                                       {"a", "c"},
                                                       QStringLiteral("Bo")},
                                           DamagedFile{
                                               "AnEmptyFile", [] { return QByteArray(); }, {}, QStringLiteral("Zivo")},
                                           DamagedFile{"AFolder", nullptr, {}, QStringLiteral("Zivo")}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(FileBackend, ASecondDamageKeepsTheFirstCopyAndOnlyTheNewestCopiesStay) {
    const QString folder = QFileInfo(path()).absolutePath();
    auto clock = std::make_shared<FixedClock>(*LocalDateTime::parse(u"2026-03-10T09:00:00"));
    zivo::testing::LogCapture log;
    const auto damageAndStart = [&](const QByteArray& bytes) {
        put(path(), bytes);
        runTask(ZivoStore::open(std::make_unique<FileStorageBackend>(path(), dir.path() + "/held.json"), clock));
    };
    damageAndStart("{\"reminders\": [{\"id\": \"first\"");
    damageAndStart("{\"reminders\": [{\"id\": \"second\"");
    const QString first = folder + QStringLiteral("/zivo_data.json.damaged-20260310-090000");
    EXPECT_EQ(contents(first), QByteArray("{\"reminders\": [{\"id\": \"first\""));
    EXPECT_EQ(contents(first + QStringLiteral("-2")), QByteArray("{\"reminders\": [{\"id\": \"second\""));

    for (int i = 3; i <= FileStorageBackend::kKeptCopies + 2; ++i) damageAndStart("{\"n\": " + QByteArray::number(i));
    const QStringList copies = QDir(folder).entryList({QStringLiteral("zivo_data.json.damaged-*")}, QDir::Files);
    EXPECT_EQ(copies.size(), FileStorageBackend::kKeptCopies);
    EXPECT_FALSE(copies.contains(QStringLiteral("zivo_data.json.damaged-20260310-090000")));
    EXPECT_TRUE(copies.contains(
        QStringLiteral("zivo_data.json.damaged-20260310-090000-%1").arg(FileStorageBackend::kKeptCopies + 2)));
}

TEST_F(FileBackend, HeldChangesLiveInTheRuntimeFolderUnderTheDocumentsName) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/run")));
    QFile::setPermissions(dir.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (dir.path() + QStringLiteral("/run")).toUtf8());
    FileStorageBackend backend(path());
    FileStorageBackend other(path() + QStringLiteral(".other"));
    runTask(backend.writeHeld(QStringLiteral("{}")));
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_TRUE(backend.heldPath().startsWith(dir.path() + QStringLiteral("/run/Zivo/unsaved-")));
    EXPECT_NE(backend.heldPath(), other.heldPath());
    EXPECT_EQ(runTask(backend.readHeld()), QStringLiteral("{}"));
    EXPECT_EQ(runTask(other.readHeld()), std::nullopt);
    EXPECT_EQ(modeOf(backend.heldPath()), mode_t(0600));
    runTask(backend.removeHeld());
    EXPECT_EQ(runTask(backend.readHeld()), std::nullopt);
}

}  // namespace
}  // namespace zivo::documents
