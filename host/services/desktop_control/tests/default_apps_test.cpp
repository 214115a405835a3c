/*
 * Checks which desktop entry defaultApp picks for web links, folders and mail addresses. Each row
 * of the table pairs a list of installed entries with the text of some mimeapps.list and
 * mimeinfo.cache files, and names the three ids expected. sourcesOf turns a row's tree into the
 * folder list, file reader and program lookup that defaultApp is given, so its answers come from
 * maps and not from the disk or PATH of the machine running the test. A second test covers
 * x-www-browser when no entry is installed for it.
 */
#include "host/services/desktop_control/default_apps.h"

#include <gtest/gtest.h>

#include <map>

namespace zivo::host::desktop_control {
namespace {

// Without mime the entry declares nothing, so only a list, a cache or the x-www-browser fallback
// can tie it to a type. Surf in kInstalled is such an entry.
DesktopEntry app(const char* id, const char* name, const char* exec, QStringList mime = {}) {
    DesktopEntry e;
    e.id = QString::fromLatin1(id);
    e.name = QString::fromLatin1(name);
    e.exec = QString::fromLatin1(exec);
    e.mimeTypes = std::move(mime);
    return e;
}

// These stand above kInstalled because its initialiser reads them, and objects at namespace scope
// in one source file are initialised in the order they are written.
const QString kHttps = QStringLiteral("x-scheme-handler/https");
const QString kFolder = QStringLiteral("inode/directory");
const QString kMailto = QStringLiteral("x-scheme-handler/mailto");

// What a fresh Debian desktop installs: each app declares what it opens.
const std::vector<DesktopEntry> kInstalled = {
    app("chromium.desktop", "Chromium", "/usr/bin/chromium %U", {QStringLiteral("text/html"), kHttps}),
    app("firefox-esr.desktop", "Firefox ESR", "/usr/lib/firefox-esr/firefox-esr %u", {kHttps}),
    app("pcmanfm.desktop", "File Manager", "pcmanfm %U", {kFolder}),
    app("org.gnome.Nautilus.desktop", "Files", "nautilus --new-window %U", {kFolder}),
    app("thunderbird.desktop", "Thunderbird", "thunderbird %u", {kMailto}),
    app("org.gnome.Evolution.desktop", "Evolution", "evolution %U", {kMailto}),
    app("surf.desktop", "Surf", "env GDK_BACKEND=x11 surf %u"),
};

// A tree of files by path, the programs PATH resolves and the desktops.
struct Tree {
    // Absolute path to the whole text of the file. A path that is not a key stands for a file that
    // does not exist, which differs from a file with empty text.
    std::map<QString, QString> files;
    // A program as a command line names it, bare or with its path, to the real file it resolves
    // to.
    std::map<QString, QString> programs;
    // Desktop names in the lower-case form that begins a file name, as xfce does in
    // xfce-mimeapps.list.
    QStringList desktops;
};

// The defaults describe a machine where no program resolves and no desktop is named, so a row
// spells out just what it depends on.
Tree tree(std::map<QString, QString> files, std::map<QString, QString> programs = {}, QStringList desktops = {}) {
    return {std::move(files), std::move(programs), std::move(desktops)};
}

// Builds the sources for one row. The result owns copies of the maps and stays usable after the
// Tree is gone.
DefaultAppSources sourcesOf(const Tree& tree) {
    DefaultAppSources sources;
    // Filled by position: the user's config folder, the system's config folders, the user's data
    // folder, the system's data folders, then the desktops. The paths used in the rows have to lie
    // in these folders, or defaultApp has no reason to ask for them.
    sources.folders = {QStringLiteral("/home/ann/.config"),
                       {QStringLiteral("/etc/xdg/debian"), QStringLiteral("/etc/xdg")},
                       QStringLiteral("/home/ann/.local/share"),
                       {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")},
                       tree.desktops};
    // The init-capture copies the map into the lambda, so no reference to the tree parameter is
    // left behind. A missing path gives nullopt.
    sources.readText = [files = tree.files](const QString& path) -> std::optional<QString> {
        const auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
    // An empty string is the answer for a program that does not resolve; there is no separate
    // error.
    sources.realProgram = [programs = tree.programs](const QString& program) {
        const auto it = programs.find(program);
        return it == programs.end() ? QString() : it->second;
    };
    return sources;
}

// Picks entries out of kInstalled and keeps the order of kInstalled, not that of ids:
// only({"surf.desktop", "firefox-esr.desktop"}) yields Firefox first, then Surf. An id that
// matches no entry is dropped silently, so a misspelt one shows up only as a wrong handler.
std::vector<DesktopEntry> only(std::initializer_list<const char*> ids) {
    std::vector<DesktopEntry> kept;
    for (const DesktopEntry& entry : kInstalled) {
        for (const char* id : ids) {
            if (entry.id == QLatin1String(id)) kept.push_back(entry);
        }
    }
    return kept;
}

// The fourth row shows the layers together. For the web the user's list wins over the system's:
// uninstalled.desktop is skipped, and surf.desktop is taken although Surf declares no types. The
// user sets no folder default, so the system's Nautilus stands. For mail there is no default at
// all, and the user's added association puts Evolution ahead of Thunderbird, which comes first in
// kInstalled.
TEST(DefaultApps, TheWebFoldersAndMailFollowTheDesktopsRules) {
    // The rows rank user above system, and dataHome above distribution.
    const QString user = QStringLiteral("/home/ann/.config/mimeapps.list");
    const QString system = QStringLiteral("/etc/xdg/mimeapps.list");
    const QString dataHome = QStringLiteral("/home/ann/.local/share/applications/mimeapps.list");
    const QString distribution = QStringLiteral("/usr/share/applications/mimeapps.list");
    const QString cache = QStringLiteral("/usr/share/applications/mimeinfo.cache");
    struct Case {
        // The title of the row, which SCOPED_TRACE prints when an expectation fails. The file tree
        // itself is in the files member.
        const char* tree;
        std::vector<DesktopEntry> installed;
        Tree files;
        // The handler of the web, folders and mailto; "" for none.
        const char* web;
        const char* folder;
        const char* mail;
    };
    // In the row on removed associations, the user's removal of Chromium also defeats the system
    // default naming it, so the web falls to Firefox, the next entry declaring https. Both folder
    // handlers are removed, which leaves none. Thunderbird stays removed although the system's
    // file adds it, so mail goes to Evolution. The row after it marks the limit: a removal does
    // not cancel a default set in the same file.
    const Case cases[] = {
        {"only a system entry declaring each type",
         only({"chromium.desktop", "pcmanfm.desktop", "thunderbird.desktop"}), tree({}), "chromium.desktop",
         "pcmanfm.desktop", "thunderbird.desktop"},
        {"entries declaring nothing, only a mimeinfo.cache",
         {app("chromium.desktop", "Chromium", "chromium %U"), app("pcmanfm.desktop", "File Manager", "pcmanfm %U"),
          app("thunderbird.desktop", "Thunderbird", "thunderbird %u")},
         tree({{cache,
                "[MIME Cache]\nx-scheme-handler/https=gone.desktop;chromium.desktop;\n"
                "inode/directory=pcmanfm.desktop;\nx-scheme-handler/mailto=thunderbird.desktop;\n"}}),
         "chromium.desktop",
         "pcmanfm.desktop",
         "thunderbird.desktop"},
        {"the cache's order before the entries' own", kInstalled,
         tree({{cache, "[MIME Cache]\nx-scheme-handler/https=firefox-esr.desktop;chromium.desktop;\n"}}),
         "firefox-esr.desktop", "pcmanfm.desktop", "thunderbird.desktop"},
        {"a default in the system's config folder, which the user's file overrides", kInstalled,
         tree({{system,
                "[Default Applications]\nx-scheme-handler/https=firefox-esr.desktop\n"
                "inode/directory=org.gnome.Nautilus.desktop\n"},
               {user,
                "# mine\n[Default Applications]\nX-Scheme-Handler/HTTPS = uninstalled.desktop;surf.desktop;\n"
                "[Added Associations]\nx-scheme-handler/mailto=org.gnome.Evolution.desktop;\n"}}),
         "surf.desktop", "org.gnome.Nautilus.desktop", "org.gnome.Evolution.desktop"},
        {"the distribution's default below the user's data folder", kInstalled,
         tree({{distribution, "[Default Applications]\nx-scheme-handler/https=firefox-esr.desktop\n"},
               {dataHome, "[Default Applications]\nx-scheme-handler/https=chromium.desktop\n"}}),
         "chromium.desktop", "pcmanfm.desktop", "thunderbird.desktop"},
        {"removed associations, by the user and under a system default", kInstalled,
         tree({{user,
                "[Removed Associations]\nx-scheme-handler/https=chromium.desktop;\n"
                "inode/directory=pcmanfm.desktop;org.gnome.Nautilus.desktop\n"
                "x-scheme-handler/mailto=thunderbird.desktop\n"},
               {system,
                "[Default Applications]\nx-scheme-handler/https=chromium.desktop;\n"
                "[Added Associations]\nx-scheme-handler/mailto=thunderbird.desktop\n"}}),
         "firefox-esr.desktop", "", "org.gnome.Evolution.desktop"},
        {"a file's own removal leaves its default", kInstalled,
         tree({{user,
                "[Default Applications]\nx-scheme-handler/https=firefox-esr.desktop\n"
                "[Removed Associations]\nx-scheme-handler/https=firefox-esr.desktop\n"}}),
         "firefox-esr.desktop", "pcmanfm.desktop", "thunderbird.desktop"},
        {"a desktop's own file before the plain one, its associations ignored", kInstalled,
         tree({{QStringLiteral("/home/ann/.config/xfce-mimeapps.list"),
                "[Default Applications]\nx-scheme-handler/https=firefox-esr.desktop\n"
                "[Removed Associations]\ninode/directory=pcmanfm.desktop\n"},
               {QStringLiteral("/etc/xdg/gnome-mimeapps.list"),
                "[Default Applications]\ninode/directory=nope.desktop\n"},
               {user, "[Default Applications]\nx-scheme-handler/https=chromium.desktop\n"}},
              {}, {QStringLiteral("xfce"), QStringLiteral("gnome")}),
         "firefox-esr.desktop", "pcmanfm.desktop", "thunderbird.desktop"},
        {"another desktop's file counts for nothing", kInstalled,
         tree({{QStringLiteral("/home/ann/.config/kde-mimeapps.list"),
                "[Default Applications]\nx-scheme-handler/https=firefox-esr.desktop\n"}},
              {}, {QStringLiteral("xfce")}),
         "chromium.desktop", "pcmanfm.desktop", "thunderbird.desktop"},
        {"the web's last resort: the entry whose program x-www-browser runs",
         only({"surf.desktop", "firefox-esr.desktop"}),
         tree({{user, "[Removed Associations]\nx-scheme-handler/https=firefox-esr.desktop\n"}},
              {{QStringLiteral("x-www-browser"), QStringLiteral("/usr/bin/surf")},
               {QStringLiteral("surf"), QStringLiteral("/usr/bin/surf")},
               {QStringLiteral("/usr/lib/firefox-esr/firefox-esr"),
                QStringLiteral("/usr/lib/firefox-esr/firefox-esr")}}),
         "surf.desktop", "", ""},
        {"nothing at all", {}, tree({}), "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        const DefaultAppSources sources = sourcesOf(c.files);
        // Turns "no handler" into an empty string, so that a row can write "" for it and one
        // comparison serves both outcomes.
        const auto id = [&](const QString& type) {
            const auto found = defaultApp(type, c.installed, sources);
            return found ? found->id : QString();
        };
        EXPECT_EQ(id(kHttps), QString::fromLatin1(c.web));
        EXPECT_EQ(id(kFolder), QString::fromLatin1(c.folder));
        EXPECT_EQ(id(kMailto), QString::fromLatin1(c.mail));
    }
}

// With no entries to choose from, defaultApp makes one up: its command runs x-www-browser itself,
// and its name is the last part of the resolved path, here chromium from
// /usr/lib/chromium/chromium.
TEST(DefaultApps, XWwwBrowserWithoutAnEntryOpensItselfAndServesOnlyTheWeb) {
    const DefaultAppSources sources =
        sourcesOf(tree({}, {{QStringLiteral("x-www-browser"), QStringLiteral("/usr/lib/chromium/chromium")}}));
    // Asks for plain http, while the table above asks for https, so the fallback has to cover both
    // schemes.
    const auto browser = defaultApp(QStringLiteral("x-scheme-handler/http"), {}, sources);
    ASSERT_TRUE(browser.has_value());
    EXPECT_EQ(browser->exec, QStringLiteral("x-www-browser %u"));
    EXPECT_EQ(browser->name, QStringLiteral("chromium"));
    // The browser command still resolves here, yet folders and even text/html files get no
    // handler: the fallback is tied to the web schemes and not to what a browser could display.
    EXPECT_EQ(defaultApp(kFolder, {}, sources), std::nullopt);
    EXPECT_EQ(defaultApp(QStringLiteral("text/html"), {}, sources), std::nullopt);
    // An empty type finds nothing even with every entry installed and a browser to fall back on.
    EXPECT_EQ(defaultApp(QString(), kInstalled, sources), std::nullopt);
}

}  // namespace
}  // namespace zivo::host::desktop_control
