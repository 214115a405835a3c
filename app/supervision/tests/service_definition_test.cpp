/*
 * Checks the two texts that describe the backend as a service: a launch agent's property list and
 * a systemd unit. The property list is parsed back into flat entries, so its values are compared
 * after unescaping. The unit is compared line by line, because its escaping differs from one
 * setting to the next. Paths with spaces, quotes, percent signs and markup characters show that
 * each text escapes them, and the last test covers paths that must be refused.
 */
#include "app/supervision/backend_unit.h"
#include "app/supervision/launch_agent_plist.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace zivo::supervision {
namespace {

// The property list as the keys and values it holds, nested values as
// "key.subkey"; arrays as "key[]".
QStringList plistEntries(const QString& text) {
    QXmlStreamReader xml(text);
    QStringList entries;
    QStringList path;
    QString key;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            if (name == u"key") {
                // readElementText also consumes the closing tag, so keys and strings never reach
                // the end-element branch below.
                key = xml.readElementText();
            } else if (name == u"dict" && !key.isEmpty()) {
                path.push_back(key);
                key.clear();
            } else if (name == u"array") {
                path.push_back(key + QStringLiteral("[]"));
                key.clear();
            } else if (name == u"string" || name == u"integer") {
                // Items of an array have no key, so their owner is empty and the joined name ends
                // in a dot, as in ProgramArguments[].=/home. Inside EnvironmentVariables the key
                // is set and gives EnvironmentVariables.ZIVO_DATA_DIR.
                const QString owner = path.isEmpty() || !key.isEmpty() ? key : QString();
                entries.push_back((path + QStringList{owner}).join(u'.') + u'=' + xml.readElementText());
                if (!key.isEmpty()) key.clear();
            } else if (name == u"true") {
                entries.push_back((path + QStringList{key}).join(u'.') + QStringLiteral("=true"));
                key.clear();
            }
        } else if (xml.isEndElement() && (xml.name() == u"dict" || xml.name() == u"array") && !path.isEmpty()) {
            path.pop_back();
        }
    }
    // The loop also stops at a parse error, so without this check broken XML would just look like
    // a shorter list.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return entries;
}

TEST(LaunchAgentPlist, IsAPropertyListOfTheAgentsValues) {
    const QString text = launchAgentPlist(QStringLiteral("/home/a&b/.local/share/Zivo"),
                                          QStringLiteral("/home/a&b/rt/1.2.0+x/zivo-backend/zivo-backend"),
                                          QStringLiteral("/home/a&b/log <1>/backend.log"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</plist>\n")));
    // The raw text must hold the escaped ampersand, while the parsed entries below show it as a
    // plain one again.
    EXPECT_TRUE(text.contains(QStringLiteral("\n\t\t<string>/home/a&amp;b/rt/")));
    // The lists are compared in order, so moving a key in the property list also fails here.
    EXPECT_EQ(plistEntries(text),
              (QStringList{
                  QStringLiteral("Label=com.zivo.backend"),
                  QStringLiteral("ProgramArguments[].=/home/a&b/rt/1.2.0+x/zivo-backend/zivo-backend"),
                  QStringLiteral("WorkingDirectory=/home/a&b/rt/1.2.0+x/zivo-backend"),
                  QStringLiteral("EnvironmentVariables.ZIVO_DATA_DIR=/home/a&b/.local/share/Zivo"),
                  QStringLiteral("RunAtLoad=true"),
                  QStringLiteral("KeepAlive=true"),
                  QStringLiteral("ThrottleInterval=15"),
                  QStringLiteral("ProcessType=Interactive"),
                  QStringLiteral("StandardOutPath=/home/a&b/log <1>/backend.log"),
                  QStringLiteral("StandardErrorPath=/home/a&b/log <1>/backend.log"),
              }));
}

TEST(BackendUnitText, EscapesAHomeWithASpacePercentAndDollar) {
    const QString home = QStringLiteral("/home/Jo 100% $USER");
    // The log's folder may hold what the executable's may not.
    const auto text = backendUnitText(home + QStringLiteral("/Zivo"),
                                      home + QStringLiteral("/Zivo/runtime/1.2.0+dev/zivo-backend/zivo-backend"),
                                      home + QStringLiteral("/\"state\"\\/backend.log"), 41234);
    ASSERT_TRUE(text.has_value());
    // systemd reads a percent sign as the start of a specifier, so a literal one is doubled. The
    // dollar sign is expected unchanged.
    const QString h = QStringLiteral("/home/Jo 100%% $USER");
    // ExecStart and Environment are split at spaces, so their values stand in quotes with inner
    // quotes and backslashes escaped. WorkingDirectory and the output settings take the rest of
    // the line, where such quotes and escapes would become part of the path. The empty last entry
    // shows that the text ends with a line feed.
    EXPECT_EQ(
        text->split(u'\n'),
        (QStringList{
            QStringLiteral("[Unit]"),
            QStringLiteral("Description=Zivo backend"),
            QStringLiteral("StartLimitIntervalSec=0"),
            QString(),
            QStringLiteral("[Service]"),
            QStringLiteral("ExecStart=\"") + h + QStringLiteral("/Zivo/runtime/1.2.0+dev/zivo-backend/zivo-backend\""),
            QStringLiteral("WorkingDirectory=") + h + QStringLiteral("/Zivo/runtime/1.2.0+dev/zivo-backend"),
            QStringLiteral("Environment=\"ZIVO_DATA_DIR=") + h + QStringLiteral("/Zivo\""),
            QStringLiteral("Environment=\"ZIVO_PORT=41234\""),
            QStringLiteral("Environment=\"ZIVO_LOG_FILE=") + h + QStringLiteral("/\\\"state\\\"\\\\/backend.log\""),
            QStringLiteral("Restart=always"),
            QStringLiteral("RestartSec=15"),
            QStringLiteral("StandardOutput=append:") + h + QStringLiteral("/\"state\"\\/backend.log"),
            QStringLiteral("StandardError=append:") + h + QStringLiteral("/\"state\"\\/backend.log"),
            QString(),
            QStringLiteral("[Install]"),
            QStringLiteral("WantedBy=default.target"),
            QString(),
        }));
}

// A quotation mark in the data folder is no ground for refusal, since that path appears only
// inside a quoted Environment value where it can be escaped.
TEST(BackendUnitText, QuotesTheDataFolderOfAHomeWithAQuote) {
    const auto text = backendUnitText(QStringLiteral("/home/J \"o\" \\x/Zivo"), QStringLiteral("/opt/zivo-backend"),
                                      QStringLiteral("/var/log/zivo.log"));
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->contains(QStringLiteral("\nEnvironment=\"ZIVO_DATA_DIR=/home/J \\\"o\\\" \\\\x/Zivo\"\n")));
}

TEST(BackendUnitText, RefusesWhatSystemdCannotRead) {
    const QString ok = QStringLiteral("/home/u/x");
    // A line feed would end the setting early and let the rest of the path be read as a section
    // header of its own.
    EXPECT_FALSE(backendUnitText(QStringLiteral("/home/u\n[Service]"), ok, ok));
    EXPECT_FALSE(backendUnitText(ok, QStringLiteral("/home/u\t/zivo-backend"), ok));
    EXPECT_FALSE(backendUnitText(ok, ok, QStringLiteral("/home/u\r/log")));
    // In the executable's name even a quotation mark or a backslash.
    for (const char* name : {"/home/J \"o\"/zivo-backend", "/home/J'o/zivo-backend", "/home/J\\o/zivo-backend"})
        EXPECT_FALSE(backendUnitText(ok, QString::fromUtf8(name), ok)) << name;
    // The same path is accepted in all three places, so each refusal above comes from the one
    // argument that differs. Without a port argument the unit has no ZIVO_PORT line.
    const auto plain = backendUnitText(ok, ok, ok);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->contains(QStringLiteral("ZIVO_PORT")));
}

}  // namespace
}  // namespace zivo::supervision
