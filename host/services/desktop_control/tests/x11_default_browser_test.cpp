#include "host/services/desktop_control/tests/x11_display_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>

namespace zivo::host::desktop_control {
namespace {

// A fresh account on a desktop whose one browser is a system entry that
// declares https and nothing names a default: zivo-hostctl's web search
// opens that browser with the search's address. The browser is a script
// that notes its arguments and its process, then becomes zivo-test-target,
// so its window shows and is known by its class.
class X11DefaultBrowser : public X11Session {
protected:
    void TearDown() override {
        QFile pid(system_.filePath(QStringLiteral("browser.pid")));
        if (pid.open(QIODevice::ReadOnly)) {
            const int browser = pid.readAll().trimmed().toInt();
            if (browser > 0) ::kill(browser, SIGTERM);
        }
    }

    // The system's data folder with the browser's entry.
    void installBrowser() {
        QFile target(data_.filePath(QStringLiteral("applications/zivo-test-target.desktop")));
        ASSERT_TRUE(target.open(QIODevice::ReadOnly));
        const QString program =
            QString::fromUtf8(target.readAll()).section(QStringLiteral("Exec="), 1).section(u' ', 0, 0).trimmed();

        const QString script = system_.filePath(QStringLiteral("test-browser"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\necho $$ > '%1/browser.pid'\nprintf '%s\\n' \"$@\" > '%1/args'\n"
                                  "QT_QPA_PLATFORM=xcb exec '%2'\n")
                       .arg(system_.path(), program)
                       .toUtf8());
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);

        QDir().mkpath(system_.filePath(QStringLiteral("applications")));
        QFile entry(system_.filePath(QStringLiteral("applications/org.example.TestBrowser.desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(
            QStringLiteral(
                "[Desktop Entry]\nType=Application\nName=Test Browser\nExec=%1 %u\nStartupWMClass=zivo-test-target\n"
                "MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n")
                .arg(script)
                .toUtf8());
    }

    QJsonObject mac(const QJsonObject& action) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("etc")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), system_.path());
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        QProcess hostctl;
        hostctl.setProcessEnvironment(env);
        hostctl.start(QStringLiteral(ZIVO_HOSTCTL),
                      {QStringLiteral("mac"), QStringLiteral("--desktop"), QStringLiteral("x11"),
                       QString::fromUtf8(QJsonDocument(action).toJson(QJsonDocument::Compact))});
        EXPECT_TRUE(hostctl.waitForFinished(30000));
        const QList<QByteArray> lines = hostctl.readAllStandardOutput().trimmed().split('\n');
        return QJsonDocument::fromJson(lines.last()).object().value(QStringLiteral("answer")).toObject();
    }

    QTemporaryDir system_;
};

TEST_F(X11DefaultBrowser, AWebSearchOpensTheOnlyBrowserASystemEntryDeclares) {
    installBrowser();
    EXPECT_EQ(
        mac({{"kind", "web_search"}, {"query", "linux desktop"}}),
        QJsonObject(
            {{"success", true}, {"message", "Opened your Google search in Test Browser."}, {"app", "Test Browser"}}));
    // The browser notes its arguments as it starts, which may be after the
    // answer: the test's own window already stands for it.
    const auto noted = [&] {
        QFile args(system_.filePath(QStringLiteral("args")));
        return args.open(QIODevice::ReadOnly) ? args.readAll() : QByteArray();
    };
    const QByteArray expected("https://www.google.com/search?q=linux%20desktop\n");
    EXPECT_TRUE(zivo::testing::waitUntil([&] { return noted() == expected; }, 10s)) << noted().toStdString();
}

}  // namespace
}  // namespace zivo::host::desktop_control
