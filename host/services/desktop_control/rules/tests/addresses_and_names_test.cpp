#include "host/services/desktop_control/rules/app_names.h"
#include "host/services/desktop_control/rules/browsers.h"
#include "host/services/desktop_control/rules/built_in_apps.h"
#include "host/services/desktop_control/rules/folders.h"
#include "host/services/desktop_control/rules/mac_action_kinds.h"
#include "host/services/desktop_control/rules/web_address.h"

#include <gtest/gtest.h>

namespace zivo::host::desktop_control {
namespace {

QString repeated(const QString& character, int times) {
    QString out;
    for (int i = 0; i < times; ++i) out += character;
    return out;
}

TEST(WebAddress, OnlyNormalHttpAddressesWithAHostAndNoLogin) {
    struct Case {
        QString text;
        bool normal;
    };
    const QString longPath = QStringLiteral("https://example.com/");
    const Case cases[] = {
        {QStringLiteral("https://example.com/a?b=c"), true},
        {QStringLiteral("HTTPS://EXAMPLE.COM"), true},
        {QStringLiteral("Http://example.com"), true},
        {QStringLiteral("example.com"), false},
        {QStringLiteral("ftp://example.com"), false},
        {QStringLiteral("https://user@example.com"), false},
        {QStringLiteral("https://:secret@example.com"), false},
        {QStringLiteral("https://user:secret@example.com"), false},
        {QStringLiteral("https:///path-only"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QString(), false},
        // Limits count user-perceived characters: an accented letter of two units counts once.
        {longPath + repeated(QStringLiteral("e\u0301"), 2000 - longPath.size()), true},
        {longPath + repeated(QStringLiteral("e\u0301"), 2001 - longPath.size()), false},
        {longPath + QString(2000 - longPath.size(), u'a'), true},
        {longPath + QString(2001 - longPath.size(), u'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(60).toStdString());
        const auto address = webAddressOf(c.text);
        EXPECT_EQ(address && isNormalWebAddress(*address), c.normal);
    }
}

TEST(WebAddress, SearchAddressEncodesPlusSignsAndSpaces) {
    struct Case {
        QString query;
        std::optional<QString> address;
    };
    const Case cases[] = {
        {QStringLiteral("c++ tips"), QStringLiteral("https://www.google.com/search?q=c%2B%2B%20tips")},
        {QStringLiteral("1+1=2 & more#"), QStringLiteral("https://www.google.com/search?q=1%2B1%3D2%20%26%20more%23")},
        {QStringLiteral("café"), QStringLiteral("https://www.google.com/search?q=caf%C3%A9")},
        {QString(), std::nullopt},
        {QString(500, u'a'), QStringLiteral("https://www.google.com/search?q=") + QString(500, u'a')},
        {QString(501, u'a'), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.left(40).toStdString());
        const auto address = searchAddress(c.query, QStringLiteral("www.google.com"));
        ASSERT_EQ(address.has_value(), c.address.has_value());
        if (address) {
            EXPECT_EQ(address->toString(QUrl::FullyEncoded), *c.address);
            EXPECT_TRUE(isNormalWebAddress(*address));
        }
    }
}

TEST(WebAddress, OpenedReplyNamesTheHostWithoutOneLowerCaseWww) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://www.example.com/page", "Opened example.com."},
        {"https://WWW.Example.com", "Opened WWW.Example.com."},
        {"https://www.www.example.com", "Opened www.example.com."},
        {"http://example.com:8080?x", "Opened example.com."},
    };
    for (const auto& [text, reply] : cases)
        EXPECT_EQ(openedReply(QString::fromLatin1(text)), QString::fromLatin1(reply));
}

TEST(Folders, TheDesktopsUserFoldersByTheirWords) {
    const QString home = QStringLiteral("/home/ann");
    const QString data = QStringLiteral("/home/ann/.local/share");
    // The user's own file renames some folders, marks two as absent (set to
    // the home folder, with or without its slash) and leaves the rest where
    // they are.
    const QString custom = QStringLiteral(
        "# written by xdg-user-dirs-update\n"
        "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n"
        "XDG_DOWNLOAD_DIR=\"/data/incoming\"\n"
        "XDG_PUBLICSHARE_DIR=\"$HOME/Shared/\"\n"
        "XDG_TEMPLATES_DIR=\"$HOME/\"\n"
        "XDG_PICTURES_DIR=\"$HOME\"\n"
        "XDG_MUSIC_DIR=\"relative/ignored\"\n"
        "XDG_DESKTOP_DIR=$HOME/unquoted\n");
    using Place = std::optional<FolderPlace>;
    const auto at = [](const char* name, const char* path) { return Place(FolderPlace{name, QString(path)}); };
    const auto absent = [](const char* name) { return Place(FolderPlace{name, std::nullopt}); };
    struct Case {
        const char* value;
        Place usual;
        Place withFile;
    };
    const Case cases[] = {
        {"home", at("Home", "/home/ann"), at("Home", "/home/ann")},
        {"desktop", at("Desktop", "/home/ann/Desktop"), at("Desktop", "/home/ann/Desktop")},
        {"documents", at("Documents", "/home/ann/Documents"), at("Documents", "/home/ann/Documents")},
        {"downloads", at("Downloads", "/home/ann/Downloads"), at("Downloads", "/data/incoming")},
        {"music", at("Music", "/home/ann/Music"), at("Music", "/home/ann/Music")},
        {"pictures", at("Pictures", "/home/ann/Pictures"), absent("Pictures")},
        {"movies", at("Videos", "/home/ann/Videos"), at("Videos", "/home/ann/Filme")},
        {"templates", at("Templates", "/home/ann/Templates"), absent("Templates")},
        {"public", at("Public", "/home/ann/Public"), at("Public", "/home/ann/Shared")},
        {"applications", at("Applications", "/home/ann/.local/share/applications"),
         at("Applications", "/home/ann/.local/share/applications")},
        {"videos", std::nullopt, std::nullopt},
        {"Desktop", std::nullopt, std::nullopt},
        {"../etc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString value = QString::fromLatin1(c.value);
        EXPECT_EQ(folderPlace(value, home, data), c.usual) << c.value;
        EXPECT_EQ(folderPlace(value, home, data, custom), c.withFile) << c.value;
    }
}

TEST(AppNames, QueryCleaning) {
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QStringLiteral("  Firefox.app \n"), QStringLiteral("firefox")},
        {QStringLiteral("Text Editor"), QStringLiteral("text editor")},
        {QStringLiteral("my.app.app"), QStringLiteral("my")},
        {QStringLiteral(".app"), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("../bin/sh"), std::nullopt},
        {QStringLiteral("a\\b"), std::nullopt},
        {QStringLiteral("c:d"), std::nullopt},
        {QStringLiteral("a;rm"), std::nullopt},
        {QStringLiteral("two\nlines"), std::nullopt},
        {QStringLiteral("two\rlines"), std::nullopt},
        {QString(80, u'a'), QString(80, u'a')},
        {QString(81, u'a'), std::nullopt},
        // Eighty accented letters are eighty characters, though 160 units.
        {repeated(QStringLiteral("e\u0301"), 80), repeated(QStringLiteral("e\u0301"), 80)},
        // Trimmed before it is measured.
        {QStringLiteral("  ") + QString(80, u'a') + QStringLiteral("  "), QString(80, u'a')},
    };
    for (const auto& [name, q] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(appQuery(name), q);
    }
}

TEST(AppNames, HideMatchKey) {
    struct Case {
        QString name;
        std::optional<QString> key;
        QString display;
    };
    const Case cases[] = {
        {QStringLiteral(" Firefox.APP "), QStringLiteral("firefox"), QStringLiteral("Firefox.APP")},
        {QStringLiteral("Files.app"), QStringLiteral("files"), QStringLiteral("Files.app")},
        {QStringLiteral("\n"), std::nullopt, {}},
        {QString(80, u'x'), QString(80, u'x'), QString(80, u'x')},
        {QString(81, u'x'), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto match = hideMatchKey(c.name);
        ASSERT_EQ(match.has_value(), c.key.has_value());
        if (!match) continue;
        EXPECT_EQ(match->key, *c.key);
        EXPECT_EQ(match->display, c.display);
    }
}

TEST(BuiltInApps, TenKeysEachWithDesktopIds) {
    EXPECT_EQ(apps().size(), 10u);
    for (const BuiltInApp& row : apps()) EXPECT_FALSE(row.desktopIds.isEmpty()) << row.key.toStdString();
    ASSERT_NE(builtInApp(QStringLiteral("notes")), nullptr);
    EXPECT_EQ(builtInApp(QStringLiteral("notes"))->displayName, QStringLiteral("Apple Notes"));
    EXPECT_EQ(builtInApp(QStringLiteral("Safari")), nullptr);
}

TEST(MacActionKinds, DispatchOrderAndExactComparison) {
    const std::pair<const char*, MacActionSlot> cases[] = {
        {"running_apps", MacActionSlot::status},
        {"mac_status", MacActionSlot::status},
        {"focus", MacActionSlot::status},
        {"run_workflow", MacActionSlot::runWorkflow},
        {"open_folder", MacActionSlot::openFolder},
        {"open_app", MacActionSlot::appActions},
        {"browser_shortcut", MacActionSlot::appActions},
        {"web_search", MacActionSlot::webSearch},
        {"open_url", MacActionSlot::openUrl},
        {"OPEN_URL", MacActionSlot::unsupported},
        {"", MacActionSlot::unsupported},
        {"open_app ", MacActionSlot::unsupported},
    };
    for (const auto& [kind, slot] : cases) EXPECT_EQ(slotForKind(QString::fromLatin1(kind)), slot) << kind;
}

}  // namespace
}  // namespace zivo::host::desktop_control

namespace zivo::host::desktop_control {
namespace {

TEST(Browsers, NamesIdsAndHttpsHandlers) {
    const QStringList firefox = {"firefox-esr.desktop", "firefox.desktop", "org.mozilla.firefox.desktop"};
    EXPECT_EQ(browserIdsFor(QStringLiteral("  Firefox\n")), firefox);
    EXPECT_EQ(browserIdsFor(QStringLiteral("chromium.desktop")), QStringList{"chromium.desktop"});
    EXPECT_EQ(browserIdsFor(QStringLiteral("Chromium.desktop")), QStringList());
    EXPECT_EQ(browserIdsFor(QString()).first(), QStringLiteral("firefox-esr.desktop"));
    EXPECT_EQ(browserIdsFor(QStringLiteral("arc")), QStringList());
    EXPECT_EQ(browserIdsFor(QStringLiteral("lynx")), QStringList());
    EXPECT_EQ(browserDisplayName(QStringLiteral("google-chrome.desktop")), QStringLiteral("Google Chrome"));
    EXPECT_EQ(browserDisplayName(QStringLiteral("chromium.desktop")), QStringLiteral("Chromium"));
    EXPECT_EQ(browserDisplayName(QStringLiteral("gedit.desktop")), std::nullopt);
    EXPECT_TRUE(isBrowser(QStringLiteral("x.desktop"),
                          {QStringLiteral("text/html"), QStringLiteral("x-scheme-handler/HTTPS")}));
    EXPECT_FALSE(isBrowser(QStringLiteral("x.desktop"), {QStringLiteral("x-scheme-handler/http")}));
    EXPECT_TRUE(isBrowser(QStringLiteral("firefox.desktop"), {}));
}

}  // namespace
}  // namespace zivo::host::desktop_control
