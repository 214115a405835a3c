/*
 * Checks which identifier desktop entries, executables and plain files are given, using files
 * written to a temporary folder. The fixture points four XDG variables into that folder before
 * each test and puts the old values back afterwards.
 */
#include "host/front/app_directory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zivo::host;

namespace {

// XDG folders of a test's own, put back when it ends.
class AppDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            // qgetenv gives a null array for an unset variable and an empty one for a variable set
            // to nothing; TearDown needs that difference to choose between unsetting and
            // restoring.
            saved_.emplace_back(name, qgetenv(name));
        }
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", dir.filePath("etc").toLocal8Bit());
        qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
        qputenv("XDG_DATA_DIRS", dir.filePath("share").toLocal8Bit());
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value.isNull()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        }
    }
    // Creates missing parent folders and overwrites an earlier file of the same name, which lets
    // the cases below reuse one entry path.
    QString write(const QString& relative, const QByteArray& text, bool executable = false) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        if (executable) {
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        }
        return path;
    }
    QTemporaryDir dir;

private:
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

}  // namespace

TEST_F(AppDirectoryTest, AnAppIsKnownByItsProgramsFileName) {
    const struct {
        const char* exec;
        std::optional<QString> identifier;
    } cases[] = {
        {"Exec=/usr/lib/firefox-esr/firefox-esr %u", "firefox-esr"},
        {"Exec=env GDK_BACKEND=x11 \"/opt/My Editor/editor\" --new-window %F", "editor"},
        {"Exec=gedit", "gedit"},
        {"Name=No program", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        // The action group at the end has an Exec line of its own, so a reader that looked past
        // the main group would answer "other", most visibly for the entry that names no program.
        const QString entry = write(
            "app.desktop", QByteArray("[Desktop Entry]\nName=App\n") + c.exec + "\n[Desktop Action new]\nExec=other\n");
        EXPECT_EQ(app_directory::identifierAt(entry), c.identifier);
    }
    // Without the .desktop suffix the executable bit decides: bin/tool is named after itself,
    // while notes.txt gives none.
    EXPECT_EQ(app_directory::identifierAt(write("bin/tool", "#!/bin/sh\n", true)), std::optional<QString>("tool"));
    EXPECT_EQ(app_directory::identifierAt(write("notes.txt", "plain")), std::nullopt);
    EXPECT_EQ(app_directory::identifierAt(dir.filePath("missing")), std::nullopt);
}
