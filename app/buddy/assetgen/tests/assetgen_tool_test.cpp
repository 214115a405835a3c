/*
 * Runs the asset generator as a separate process and judges it by its exit code, its error text
 * and the files it leaves. The first test generates twice into fresh folders, compares the two
 * trees byte for byte, then compares one of them with the resources embedded in this test program.
 * The second passes arguments that must fail.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode;
    QString errors;
};

ToolRun runGenerator(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(MASCOT_ASSETGEN_PATH), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    // The exit code means nothing after a crash, so a crash becomes -1, which fails a check for 0.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// Every file under a folder by its path inside it, with its bytes.
std::map<QString, QByteArray> filesUnder(const QString& root) {
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // Keys are relative to the root, so trees under different roots, on disk or in the
        // resources, can be compared directly.
        files[QDir(root).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

TEST(AssetgenTool, TwoRunsMakeTheSameBytesAndTheProgramShipsThemAll) {
    QTemporaryDir first, second;
    ASSERT_EQ(runGenerator({"--out", first.path(), "--sheet", first.filePath("sheet.png")}).exitCode, 0);
    ASSERT_EQ(runGenerator({"--out", second.path(), "--sheet", second.filePath("sheet.png")}).exitCode, 0);
    auto made = filesUnder(first.path());
    EXPECT_EQ(made, filesUnder(second.path()));

    // What the program embeds is exactly what the generator makes for the loader.
    made.erase(QStringLiteral("sheet.png"));
    // The manifest is generated but not embedded; left in, it would upset the size check.
    made.erase(QStringLiteral("manifest.json"));
    const auto shipped = filesUnder(QStringLiteral(":/packages/zivo_reminders/assets/mascot/boy"));
    // Equal sizes, with every made file found below, also rule out an embedded file that the
    // generator no longer makes.
    ASSERT_EQ(shipped.size(), made.size());
    for (const auto& [path, bytes] : made) {
        const auto found = shipped.find(path);
        ASSERT_NE(found, shipped.end()) << "not embedded: " << path.toStdString();
        EXPECT_EQ(found->second, bytes) << path.toStdString();
    }
}

TEST(AssetgenTool, StopsWithAClearErrorAndWritesNothing) {
    QTemporaryDir dir;
    // A plain file where the third case needs a folder, so creating "file/out" fails.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"--out", dir.filePath("out"), "--colour", "red"}, "unknown option --colour"},
        {{"--out"}, "--out needs a value"},
        {{"--out", dir.filePath("file/out")}, "cannot write to the folder"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runGenerator(c.arguments);
        EXPECT_NE(run.exitCode, 0) << c.says;
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.says))) << run.errors.toStdString();
        EXPECT_FALSE(QDir(dir.filePath("out")).exists()) << c.says;
    }
}

}  // namespace
