#include "app/reminders/parser/parser_pattern.h"

#include <QString>

namespace zivo::reminders {
namespace {

// PCRE2's own \s plus the Unicode white space it leaves out without Unicode
// properties, written for use inside a character class.
constexpr QStringView kSpaceClassBody =
    u"\\s\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}";

QString widenSpaces(const QString& pattern) {
    QString out;
    out.reserve(pattern.size() * 2);
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\' && i + 1 < pattern.size()) {
            const QChar next = pattern[i + 1];
            ++i;
            if (next == u's') {
                if (inClass) {
                    out += kSpaceClassBody;
                } else {
                    out += u'[';
                    out += kSpaceClassBody;
                    out += u']';
                }
            } else {
                out += c;
                out += next;
            }
            continue;
        }
        if (c == u'[' && !inClass) {
            inClass = true;
        } else if (c == u']' && inClass) {
            inClass = false;
        }
        out += c;
    }
    return out;
}

}  // namespace

QRegularExpression parserPattern(const char* utf8Pattern, bool ignoreCase) {
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (ignoreCase) {
        options |= QRegularExpression::CaseInsensitiveOption;
    }
    QRegularExpression re(widenSpaces(QString::fromUtf8(utf8Pattern)), options);
    Q_ASSERT_X(re.isValid(), "parserPattern", qPrintable(re.errorString()));
    re.optimize();
    return re;
}

bool isParserSpace(QChar c) {
    switch (c.unicode()) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x00A0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return c.unicode() >= 0x2000 && c.unicode() <= 0x200A;
    }
}

bool isAsciiWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

}  // namespace zivo::reminders
