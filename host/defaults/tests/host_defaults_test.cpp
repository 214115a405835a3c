/*
 * Exercises the defaults store on real files in temporary folders: types surviving a reload,
 * unusable files reading as empty, and a retry after a failed write. Results are read back through
 * a second store on the same path, because the first would answer from its own memory and show
 * nothing about the file.
 */
#include "host/defaults/host_defaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

using zivo::host::HostDefaults;

TEST(HostDefaults, ValuesKeepTheirTypesAcrossRuns) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zivo/defaults.json"));
    {
        // The inner scope ends this store before the file is read again. The Zivo folder does not
        // exist yet, so the first write has to create it.
        HostDefaults defaults(path);
        EXPECT_TRUE(defaults.value(QStringLiteral("ZivoWindowCentre")).isUndefined());
        ASSERT_TRUE(defaults.setValue(QStringLiteral("ZivoWindowCentre"), QJsonArray{960.5, 540}));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("zivo.buddyVisible"), true));
    }
    HostDefaults reread(path);
    EXPECT_EQ(reread.value(QStringLiteral("ZivoWindowCentre")), QJsonValue(QJsonArray{960.5, 540}));
    EXPECT_TRUE(reread.value(QStringLiteral("zivo.buddyVisible")).isBool());
    // Nothing is left beside the file by the atomic write.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Zivo"))).entryList(QDir::Files), QStringList{"defaults.json"});
}

TEST(HostDefaults, UnreadableFileStartsEmptyAndIsReplacedOnWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    // Three unusable contents: JSON cut off midway, valid JSON with an array on top, and an empty
    // file.
    for (const QByteArray& content : {QByteArray("{\"ZivoWindowCentre\": [1,"), QByteArray("[1, 2]"), QByteArray()}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        HostDefaults defaults(path);
        EXPECT_TRUE(defaults.value(QStringLiteral("ZivoWindowCentre")).isUndefined());
        ASSERT_TRUE(defaults.setValue(QStringLiteral("k"), 1));
        EXPECT_EQ(HostDefaults(path).value(QStringLiteral("k")).toInt(), 1);
    }
}

TEST(HostDefaults, AValueWhoseWriteFailedIsWrittenWhenSetAgain) {
    QTemporaryDir dir;
    // A file where the folder should be makes every write fail.
    const QString folder = dir.filePath(QStringLiteral("Zivo"));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = folder + QStringLiteral("/defaults.json");
    HostDefaults defaults(path);
    const QJsonArray centre{960, 540};
    EXPECT_FALSE(defaults.setValue(QStringLiteral("ZivoWindowCentre"), centre));

    ASSERT_TRUE(QFile::remove(folder));
    // The value equals the one already in memory, so only the unsaved flag from the failed write
    // makes this call reach the disk.
    EXPECT_TRUE(defaults.setValue(QStringLiteral("ZivoWindowCentre"), centre));
    EXPECT_EQ(HostDefaults(path).value(QStringLiteral("ZivoWindowCentre")), QJsonValue(centre));
}
