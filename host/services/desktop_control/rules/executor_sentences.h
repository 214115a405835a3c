#pragma once

#include <QString>

namespace zivo::host::desktop_control {

// What the executor answers for the kinds it carries out itself: workflows,
// folders, web searches and web pages.
namespace executor_sentence {
inline constexpr const char* kWorkflowCancelled = "Cancelled. The workflow was not started.";
inline constexpr const char* kWorkflowNotStarted = "Couldn’t start the workflow.";
inline constexpr const char* kFolderUnsupported = "That folder is not supported.";
inline constexpr const char* kFolderOpened = "Opened the folder in the file manager.";
inline constexpr const char* kNotWebAddress = "Please use a normal http or https website address.";
inline constexpr const char* kNoBrowser = "I couldn’t find a web browser on this computer.";
inline constexpr const char* kConfirmCancel = "Cancel";
inline constexpr const char* kConfirmRun = "Run workflow";
inline constexpr const char* kConfirmText =
    "This runs the workflow program you put in your Zivo workflows folder. It may change files, send "
    "information, or change system settings. Review what it does before running it.";
}  // namespace executor_sentence

// A folder as the user reads it: under `home` it starts with "~".
QString shownFolder(const QString& path, const QString& home);
// "You don’t have a Templates folder."
QString noSuchFolder(const QString& name);
// "No file manager is set up to open ~/Vorlagen." (or "your home folder")
QString noFileManager(const QString& path, const QString& home);
// "The system couldn’t open ~/Vorlagen." (or "your home folder")
QString folderNotOpened(const QString& path, const QString& home);
// "Put a program with that name in your Zivo workflows folder (FOLDER) first."
QString noWorkflow(const QString& shownWorkflowsFolder);
// "Run workflow “name”?"
QString workflowConfirmTitle(const QString& name);
// "Started the workflow “name”. …"
QString workflowStarted(const QString& name);
// "Searching Google for " + query + "." (the tab in use).
QString searchingReply(const QString& query);
// "Opened your Google search in Firefox." or "Opened the website in Firefox."
QString pageOpened(bool search, const QString& browser);
// "Firefox couldn’t open that page."
QString pageNotOpened(const QString& browser);

}  // namespace zivo::host::desktop_control
