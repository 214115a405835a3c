#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zivo::host::desktop_control {

// The browser name and the built-in app key the assistant uses for the
// desktop's default browser (wire values).
inline constexpr const char* kDefaultBrowserName = "safari";
inline constexpr const char* kDefaultBrowserKey = "safari";

// A browser name the assistant may send, with the desktop-file ids that
// stand for it here, tried in order.
struct BrowserNameRow {
    QString name;
    QStringList desktopIds;
};

// The browser names (`browserNames`), lower-case. "safari", the name the
// assistant uses for the browser it opens pages in, stands for the usual
// default browsers.
const std::vector<BrowserNameRow>& browserNames();

// The name an answer gives a known browser's desktop-file id
// (`browserDisplayNames`); none for another id.
std::optional<QString> browserDisplayName(const QString& desktopId);

// Every desktop-file id of a known browser (`browsers`).
const QStringList& browsers();

// The desktop-file ids a browser text means: the text itself when it is a
// known browser's id, else the ids of its name (trimmed, lower-cased; blank
// means "safari"). Empty when it names no known browser.
QStringList browserIdsFor(const QString& browser);

// A web browser: it handles https addresses, or it is a known browser.
bool isBrowser(const QString& desktopId, const QStringList& mimeTypes);

}  // namespace zivo::host::desktop_control
