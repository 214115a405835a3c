/*
 * Checks where the files that tie MIME types to apps are looked for, and how their text is read.
 * The order of the paths and of the ids is part of the result, so the tests compare whole lists
 * and not just their contents.
 */
#include "host/services/desktop_control/rules/mime_apps.h"

#include <gtest/gtest.h>

namespace zivo::host::desktop_control {
namespace {

TEST(MimeApps, ListFilesCountUserFirstEachDesktopsOwnBeforeThePlainOne) {
    // The config folders come before the data folders, and in both the user's own comes before the
    // system's. The desktop name "x/y" must give no path, since its slash would point into another
    // folder, and the empty data folder must be skipped or it would turn into "/applications".
    const XdgFolders folders{QStringLiteral("/c"),
                             {QStringLiteral("/etc/xdg")},
                             QStringLiteral("/d"),
                             {QStringLiteral("/usr/share"), QString()},
                             {QStringLiteral("xfce"), QStringLiteral("x/y"), QStringLiteral("gnome")}};
    std::vector<std::pair<QString, bool>> paths;
    for (const MimeAppsListPath& path : mimeAppsListPaths(folders)) paths.emplace_back(path.path, path.desktopSpecific);
    const std::vector<std::pair<QString, bool>> expected = {
        {"/c/xfce-mimeapps.list", true},
        {"/c/gnome-mimeapps.list", true},
        {"/c/mimeapps.list", false},
        {"/etc/xdg/xfce-mimeapps.list", true},
        {"/etc/xdg/gnome-mimeapps.list", true},
        {"/etc/xdg/mimeapps.list", false},
        {"/d/applications/xfce-mimeapps.list", true},
        {"/d/applications/gnome-mimeapps.list", true},
        {"/d/applications/mimeapps.list", false},
        {"/usr/share/applications/xfce-mimeapps.list", true},
        {"/usr/share/applications/gnome-mimeapps.list", true},
        {"/usr/share/applications/mimeapps.list", false},
    };
    EXPECT_EQ(paths, expected);
    // The cache is looked for in the data folders only, with no variant per desktop.
    EXPECT_EQ(mimeInfoCachePaths(folders),
              (QStringList{"/d/applications/mimeinfo.cache", "/usr/share/applications/mimeinfo.cache"}));
}

TEST(MimeApps, ParsingKeepsEachGroupsIdsInOrderWhateverTheNoise) {
    // The line before the first header and those under an unknown or unclosed header must reach no
    // group. The first header ends in \r\n and must still be recognised.
    const MimeAppsList list =
        parseMimeAppsList(QStringLiteral("x/stray=before.desktop\n"
                                         "[Default Applications]\r\n"
                                         "# a comment=no.desktop\n"
                                         "Text/HTML = a.desktop ; b.desktop;;\n"
                                         "no equals sign\n"
                                         "=nameless.desktop\n"
                                         "text/html=c.desktop\n"
                                         "[Added Associations]\n"
                                         "inode/directory=files.desktop;\n"
                                         "[Unknown]\n"
                                         "inode/directory=ignored.desktop\n"
                                         "[Removed Associations\n"
                                         "inode/directory=broken-header.desktop\n"
                                         "[Removed Associations]\n"
                                         "x-scheme-handler/https=\n"
                                         "x-scheme-handler/mailto=m.desktop\n"));
    // The type is lowercased, so both lines feed one key and c.desktop is added after a and b
    // instead of replacing them. Spaces around ids and the empty id in ";;" are dropped.
    EXPECT_EQ(list.defaults, (MimeGroup{{"text/html", {"a.desktop", "b.desktop", "c.desktop"}}}));
    EXPECT_EQ(list.added, (MimeGroup{{"inode/directory", {"files.desktop"}}}));
    // The https line names no app, so it leaves no key at all rather than one with an empty list.
    EXPECT_EQ(list.removed, (MimeGroup{{"x-scheme-handler/mailto", {"m.desktop"}}}));
    EXPECT_EQ(parseMimeInfoCache(QStringLiteral("[MIME Cache]\ninode/directory=files.desktop;other.desktop;\n")),
              (MimeGroup{{"inode/directory", {"files.desktop", "other.desktop"}}}));
    // The cache reader takes only the [MIME Cache] group, so a mimeapps group yields nothing.
    EXPECT_TRUE(parseMimeInfoCache(QStringLiteral("[Default Applications]\ntext/html=a.desktop\n")).empty());
}

}  // namespace
}  // namespace zivo::host::desktop_control
