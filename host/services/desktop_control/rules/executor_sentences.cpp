/*
 * Puts together the sentences shown for folders, workflows and web pages from fixed text and the
 * names passed in. The two messages about a folder that could not be opened shorten its path
 * first, by way of shownFolder; the workflow message takes a folder text that is already fit to
 * show.
 */
#include "host/services/desktop_control/rules/executor_sentences.h"

namespace zivo::host::desktop_control {

// With home /home/ann, /home/ann/Music becomes ~/Music, while /home/ann2 stays as it is because
// the character after the prefix is not a slash. `home` is expected without a trailing slash.
QString shownFolder(const QString& path, const QString& home) {
    // The sizes are compared before at() is called, which must not index past the end when the
    // path is home itself. A home of "/" is left out so that the root folder is not shown as "~".
    if (!home.isEmpty() && home != u"/" && path.startsWith(home) &&
        (path.size() == home.size() || path.at(home.size()) == u'/')) {
        return QStringLiteral("~") + path.mid(home.size());
    }
    return path;
}

namespace {

QString folderInSentence(const QString& path, const QString& home) {
    const QString shown = shownFolder(path, home);
    return shown == u"~" ? QStringLiteral("your home folder") : shown;
}

}  // namespace

QString noSuchFolder(const QString& name) {
    return QStringLiteral("You don’t have a ") + name + QStringLiteral(" folder.");
}

QString noFileManager(const QString& path, const QString& home) {
    return QStringLiteral("No file manager is set up to open ") + folderInSentence(path, home) + u'.';
}

QString folderNotOpened(const QString& path, const QString& home) {
    return QStringLiteral("The system couldn’t open ") + folderInSentence(path, home) + u'.';
}

QString noWorkflow(const QString& shownWorkflowsFolder) {
    return QStringLiteral("Put a program with that name in your Zivo workflows folder (") + shownWorkflowsFolder +
           QStringLiteral(") first.");
}

// The name is joined with + and not filled in through arg(), so a name containing %1 comes out
// unchanged.
QString workflowConfirmTitle(const QString& name) {
    return QStringLiteral("Run workflow “") + name + QStringLiteral("”?");
}

QString workflowStarted(const QString& name) {
    return QStringLiteral("Started the workflow “") + name +
           QStringLiteral("”. Check its own windows or messages for completion or any requests.");
}

QString searchingReply(const QString& query) {
    return QStringLiteral("Searching Google for ") + query + QStringLiteral(".");
}

QString pageOpened(bool search, const QString& browser) {
    return (search ? QStringLiteral("Opened your Google search in ") : QStringLiteral("Opened the website in ")) +
           browser + QStringLiteral(".");
}

QString pageNotOpened(const QString& browser) {
    return browser + QStringLiteral(" couldn’t open that page.");
}

}  // namespace zivo::host::desktop_control
