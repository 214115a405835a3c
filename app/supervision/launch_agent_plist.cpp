/*
 * Builds the property list that launchd reads to run the backend as the user's agent, as one text
 * and without writing a file. The paths passed in are escaped for XML before they go into their
 * lines, while the label is a constant that needs no escaping.
 */
#include "app/supervision/launch_agent_plist.h"

#include <QFileInfo>
#include <QStringList>

namespace zivo::supervision {

namespace {

// The ampersand has to be replaced first, or the ampersands of the entities added for the angle
// brackets would be escaped in turn. Quotes can stay as they are, since the text goes between tags
// and not into attributes.
QString xml(QString text) {
    return text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
}

}  // namespace

// RunAtLoad starts the backend once the agent is loaded, KeepAlive starts it again when it exits,
// and ThrottleInterval keeps those starts at least 15 seconds apart. Standard output and standard
// error share one log. The working directory is the folder that holds the executable, and the data
// folder reaches the backend through ZIVO_DATA_DIR.
QString launchAgentPlist(const QString& dataDir, const QString& executable, const QString& logPath) {
    // The backend writes each log line unbuffered, so no variable switches
    // buffering off.
    const QStringList lines{
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"),
        QStringLiteral("<plist version=\"1.0\">"),
        QStringLiteral("<dict>"),
        QStringLiteral("\t<key>Label</key>"),
        QStringLiteral("\t<string>%1</string>").arg(QString::fromLatin1(kAgentLabel)),
        QStringLiteral("\t<key>ProgramArguments</key>"),
        QStringLiteral("\t<array>"),
        QStringLiteral("\t\t<string>%1</string>").arg(xml(executable)),
        QStringLiteral("\t</array>"),
        QStringLiteral("\t<key>WorkingDirectory</key>"),
        QStringLiteral("\t<string>%1</string>").arg(xml(QFileInfo(executable).path())),
        QStringLiteral("\t<key>EnvironmentVariables</key>"),
        QStringLiteral("\t<dict>"),
        QStringLiteral("\t\t<key>ZIVO_DATA_DIR</key>"),
        QStringLiteral("\t\t<string>%1</string>").arg(xml(dataDir)),
        QStringLiteral("\t</dict>"),
        QStringLiteral("\t<key>RunAtLoad</key>"),
        QStringLiteral("\t<true/>"),
        QStringLiteral("\t<key>KeepAlive</key>"),
        QStringLiteral("\t<true/>"),
        QStringLiteral("\t<key>ThrottleInterval</key>"),
        QStringLiteral("\t<integer>15</integer>"),
        QStringLiteral("\t<key>ProcessType</key>"),
        QStringLiteral("\t<string>Interactive</string>"),
        QStringLiteral("\t<key>StandardOutPath</key>"),
        QStringLiteral("\t<string>%1</string>").arg(xml(logPath)),
        QStringLiteral("\t<key>StandardErrorPath</key>"),
        QStringLiteral("\t<string>%1</string>").arg(xml(logPath)),
        QStringLiteral("</dict>"),
        QStringLiteral("</plist>"),
    };
    return lines.join(u'\n') + u'\n';
}

}  // namespace zivo::supervision
