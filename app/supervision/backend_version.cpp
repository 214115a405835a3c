/*
 * Splits version text into comparable parts and decides from them whether a running backend gives
 * way to the shipped one. backendNeedsUpdate parses both texts, compares the numbers, and looks at
 * the build word when the numbers tie. isShippedVersionText is a separate, strict check, while the
 * parser accepts text of whatever shape.
 */
#include "app/supervision/backend_version.h"

#include <QRegularExpression>

namespace zivo::supervision {

BackendVersion parseBackendVersion(const QString& text) {
    const QString trimmed = text.trimmed();
    const qsizetype plus = trimmed.indexOf(u'+');
    BackendVersion version;
    const QString numbers = plus < 0 ? trimmed : trimmed.left(plus);
    // The build word ends at a second "+": "1.2+ab+cd" gives the numbers 1, 2, 0 and the build
    // "ab".
    if (plus >= 0) version.build = trimmed.mid(plus + 1).section(u'+', 0, 0);
    for (const QString& piece : numbers.split(u'.')) {
        bool ok = false;
        const int number = piece.toInt(&ok);
        version.numbers.push_back(ok ? number : 0);
    }
    while (version.numbers.size() < 3) version.numbers.push_back(0);
    return version;
}

int compareBackendVersions(const std::vector<int>& a, const std::vector<int>& b) {
    for (std::size_t i = 0; i < 3; ++i) {
        const int left = i < a.size() ? a[i] : 0;
        const int right = i < b.size() ? b[i] : 0;
        if (left != right) return left < right ? -1 : 1;
    }
    return 0;
}

bool backendNeedsUpdate(const Json& running, const QString& shipped) {
    const auto full = running.is_object() ? running.find("full") : running.end();
    if (!running.is_object() || full == running.end() || !full->is_string() || full->get<std::string>().empty())
        return true;
    const BackendVersion have = parseBackendVersion(json::toQString(*full));
    const BackendVersion want = parseBackendVersion(shipped);
    const int order = compareBackendVersions(have.numbers, want.numbers);
    if (order != 0) return order < 0;
    // With equal numbers a dev build stays. Other build words have no order, so a mere difference
    // counts as an update.
    if (have.build == u"dev") return false;
    return have.build != want.build;
}

bool isShippedVersionText(const QString& text) {
    // Nine digits at most, so a number fits an int, and anchored so that the whole text must
    // match.
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,9}(\\.[0-9]{1,9})*\\+[A-Za-z0-9]{1,40}")));
    return shape.match(text).hasMatch();
}

}  // namespace zivo::supervision
