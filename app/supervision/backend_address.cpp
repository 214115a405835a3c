/*
 * Turns an optional override into the backend's address or into a sentence that refuses it. The
 * environment reader only tells an unset variable from a set one; the parser makes the decision.
 */
#include "app/supervision/backend_address.h"

#include <QtGlobal>

namespace zivo::supervision {

std::variant<BackendAddress, QString> backendAddressFor(const std::optional<QString>& variable) {
    if (!variable || variable->isEmpty()) return BackendAddress{};
    const QUrl url(*variable, QUrl::StrictMode);
    const bool loopback = url.host() == u"127.0.0.1" || url.host() == u"localhost";
    const bool bare = url.userInfo().isEmpty() && (url.path().isEmpty() || url.path() == u"/") && !url.hasQuery() &&
                      !url.hasFragment();
    // QUrl answers port -1 when none is given, so the test for less than 1 refuses both a left-out
    // port and port 0.
    if (!url.isValid() || url.scheme() != u"http" || !loopback || url.port() < 1 || !bare) {
        return QStringLiteral("%1 must be http://127.0.0.1:PORT or http://localhost:PORT")
            .arg(QString::fromLatin1(kBackendBaseVariable));
    }
    QUrl base;
    base.setScheme(QStringLiteral("http"));
    base.setHost(url.host());
    base.setPort(url.port());
    return BackendAddress{base, url.port()};
}

std::variant<BackendAddress, QString> backendAddressFromEnvironment() {
    if (!qEnvironmentVariableIsSet(kBackendBaseVariable)) return backendAddressFor(std::nullopt);
    return backendAddressFor(qEnvironmentVariable(kBackendBaseVariable));
}

}  // namespace zivo::supervision
