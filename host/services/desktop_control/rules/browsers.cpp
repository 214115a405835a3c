/*
 * Maps between the browser names a request may use, desktop-file ids and the names shown in
 * answers. The id lists at the top feed every table, so an id added there reaches name lookup and
 * browser recognition together. The order within a list is the order of preference.
 */
#include "host/services/desktop_control/rules/browsers.h"

namespace zivo::host::desktop_control {
namespace {

const QStringList kFirefox = {"firefox-esr.desktop", "firefox.desktop", "org.mozilla.firefox.desktop"};
const QStringList kChrome = {"google-chrome.desktop", "chromium.desktop", "org.chromium.Chromium.desktop"};
const QStringList kBrave = {"brave-browser.desktop", "com.brave.Browser.desktop"};
const QStringList kEdge = {"microsoft-edge.desktop", "com.microsoft.Edge.desktop"};

}  // namespace

const std::vector<BrowserNameRow>& browserNames() {
    // "safari" tries the Firefox ids, then the Chrome and Chromium ones, then Epiphany; Brave and
    // Edge are found only by their own names.
    static const std::vector<BrowserNameRow> table = {
        {"safari", kFirefox + kChrome + QStringList{"org.gnome.Epiphany.desktop"}},
        {"chrome", kChrome},
        {"google chrome", kChrome},
        {"brave", kBrave},
        {"brave browser", kBrave},
        {"edge", kEdge},
        {"microsoft edge", kEdge},
        {"firefox", kFirefox},
        // Not made for Linux: the name finds only an app installed under it.
        {"arc", {}},
    };
    return table;
}

std::optional<QString> browserDisplayName(const QString& desktopId) {
    struct Row {
        const QStringList* ids;
        const char* name;
    };
    static const Row rows[] = {{&kFirefox, "Firefox"}, {&kBrave, "Brave Browser"}, {&kEdge, "Microsoft Edge"}};
    // Must come before the `kChrome` test, since that list holds this id too and would name it
    // Chromium.
    if (desktopId == QLatin1String("google-chrome.desktop")) return QStringLiteral("Google Chrome");
    if (kChrome.contains(desktopId)) return QStringLiteral("Chromium");
    if (desktopId == QLatin1String("org.gnome.Epiphany.desktop")) return QStringLiteral("Web");
    for (const Row& row : rows) {
        if (row.ids->contains(desktopId)) return QString::fromLatin1(row.name);
    }
    return std::nullopt;
}

const QStringList& browsers() {
    static const QStringList all = kFirefox + kChrome + kBrave + kEdge + QStringList{"org.gnome.Epiphany.desktop"};
    return all;
}

QStringList browserIdsFor(const QString& browser) {
    const QString t = browser.trimmed();
    // Compared before lower-casing, because ids are matched with their case, as in
    // "org.chromium.Chromium.desktop". An id yields only itself, with no alternatives.
    if (browsers().contains(t)) return {t};
    // " Edge " becomes "edge" and finds both Edge ids; blank text becomes "safari".
    const QString name = t.isEmpty() ? QStringLiteral("safari") : t.toLower();
    for (const BrowserNameRow& row : browserNames()) {
        if (row.name == name) return row.desktopIds;
    }
    // "arc" gives an empty list too, through its row, so the result alone does not tell a known
    // name without ids from an unknown one.
    return {};
}

bool isBrowser(const QString& desktopId, const QStringList& mimeTypes) {
    if (browsers().contains(desktopId)) return true;
    for (const QString& type : mimeTypes) {
        // Browsers outside the known list qualify by declaring the https handler; handling only
        // http or HTML files is not enough.
        if (type.trimmed().compare(QLatin1String("x-scheme-handler/https"), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace zivo::host::desktop_control
