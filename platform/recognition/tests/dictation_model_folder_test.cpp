/*
 * Checks on a real temporary directory tree which folder dictationModelFolder picks: the bundle's
 * own when both model files are there, otherwise the build folder it was handed.
 */
#include "platform/recognition/dictation_model_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zivo::platform {
namespace {

// Leaves an empty file, which is enough because these tests depend on the files being present, not
// on what they hold.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
}

// A bundle laid out as it ships: bin/Zivo and Resources/dictation beside bin.
class BundleLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(root.path()).mkpath("bin"));
        ASSERT_TRUE(QDir(root.path()).mkpath("Resources/dictation"));
    }
    QString bin() const { return root.filePath("bin"); }
    QString dictation() const { return root.filePath("Resources/dictation"); }
    // Made anew for each test and removed with the fixture, so one test's files never complete the
    // other's bundle.
    QTemporaryDir root;
};

TEST_F(BundleLayout, TheBundlesModelIsReadWhenItCarriesBothFiles) {
    touch(dictation() + "/zivo-dictation.lm.bin");
    touch(dictation() + "/zivo-dictation.dict");
    EXPECT_EQ(dictationModelFolder(bin(), "/build/model"), QDir::cleanPath(dictation()));
}

TEST_F(BundleLayout, AnIncompleteBundleOrNoProgramFolderFallsBackToTheBuildFolder) {
    touch(dictation() + "/zivo-dictation.lm.bin");  // its dictionary missing
    EXPECT_EQ(dictationModelFolder(bin(), "/build/model"), "/build/model");
    EXPECT_EQ(dictationModelFolder(QString(), "/build/model"), "/build/model");
}

}  // namespace
}  // namespace zivo::platform
