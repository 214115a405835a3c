/*
 * Checks that FilePreferences keeps its values in memory while its file cannot be written, and
 * writes them all once it can. The failure is forced by putting a plain file where the folder
 * belongs, then undone by removing it.
 */
#include "app/home/home_preferences.h"
#include "testing/qt/qt_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zivo::home {
namespace {

using zivo::testing::runTask;

QByteArray contents(const QString& path) {
    QFile file(path);
    // The marker tells a file that cannot be opened from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(FilePreferences, AFailedWriteIsLoggedOnceKeepsTheValuesAndIsMadeGoodByTheNextChange) {
    zivo::testing::ensureQtApp();
    QTemporaryDir dir;
    // A file where the preferences' folder should be: nothing can be written.
    const QString folder = dir.path() + QStringLiteral("/Zivo");
    {
        // The inner scope closes the blocker, leaving an empty file on the disk.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const QString path = folder + QStringLiteral("/preferences.json");
    FilePreferences preferences(path);
    zivo::testing::LogCapture log;

    runTask(preferences.setBool(QStringLiteral("speak_replies"), false));
    runTask(preferences.setText(QStringLiteral("room"), QStringLiteral("notes")));
    EXPECT_EQ(preferences.boolValue(QStringLiteral("speak_replies")), false);
    // Two writes have failed by now, yet only the first left a line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Zivo: saving preferences failed: cannot create folder ")))
        << qPrintable(log.lines()[0]);

    ASSERT_TRUE(QFile::remove(folder));
    runTask(preferences.setBool(QStringLiteral("barge_in"), true));
    // A second object reads from the disk, so the two values set during the failure must have been
    // written along with barge_in.
    const FilePreferences reread(path);
    EXPECT_EQ(reread.boolValue(QStringLiteral("speak_replies")), false);
    EXPECT_EQ(reread.textValue(QStringLiteral("room")), QStringLiteral("notes"));
    EXPECT_EQ(reread.boolValue(QStringLiteral("barge_in")), true);
    EXPECT_EQ(log.lines().back(), QStringLiteral("Zivo: preferences are saved again"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"preferences.json"});
    EXPECT_NE(contents(path), QByteArray("<missing>"));
}

}  // namespace
}  // namespace zivo::home
