/*
 * Checks command-line text before it is used, throwing Rejected for a backend address off this
 * machine or for malformed JSON.
 */
#include "app/tools/assistant_probe/probe_inputs.h"

namespace zivo::assistant::probe {

QUrl loopbackBase(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const bool loopback = url.host() == u"127.0.0.1" || url.host() == u"localhost";
    if (!url.isValid() || url.scheme() != u"http" || !loopback || url.port() < 1 || !url.userInfo().isEmpty() ||
        !(url.path().isEmpty() || url.path() == u"/") || url.hasQuery() || url.hasFragment()) {
        throw Rejected{QStringLiteral("--base must be http://127.0.0.1:PORT or http://localhost:PORT")};
    }
    return url;
}

Json jsonArgument(const QString& text, const char* what) {
    const QByteArray bytes = text.toUtf8();
    // The last argument turns parse exceptions off; bad text gives a discarded value.
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded()) throw Rejected{QStringLiteral("%1 is not JSON").arg(QString::fromLatin1(what))};
    return value;
}

}  // namespace zivo::assistant::probe
