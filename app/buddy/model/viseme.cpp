/*
 * Maps single characters of a spoken line to a mouth position and an opening weight, and converts
 * mouth positions to and from names. visemeForChar lowercases both characters and tries its rules
 * from top to bottom; the first match wins. The three name functions read one constant table, so
 * no state changes between calls.
 */
#include "app/buddy/model/viseme.h"

#include "app/base/enum_names.h"

namespace zivo::buddy {
namespace {

// Listed in the declaration order of Viseme; keep the two in step.
constexpr auto kVisemeNames = enumNames<Viseme>({"rest", "mbp", "open", "wide", "round", "fv", "lth"});

// Empty text counts as blank too, so visemeForChar gives none for it.
bool isBlank(const QString& text) {
    for (const QChar c : text) {
        if (!c.isSpace()) return false;
    }
    return true;
}

bool isOneOf(const QString& text, std::initializer_list<const char*> options) {
    for (const char* option : options) {
        if (text == QLatin1String(option)) return true;
    }
    return false;
}

bool containsPlainLetterOrDigit(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) return true;
    }
    return false;
}

}  // namespace

QString visemeName(Viseme viseme) {
    return kVisemeNames.name(viseme);
}

std::optional<Viseme> visemeFromName(const QString& name) {
    return kVisemeNames.fromName(name);
}

QString toString(Viseme viseme) {
    return kVisemeNames.qualified("Viseme", viseme);
}

std::optional<VisemeWeight> visemeForChar(QStringView character, QStringView next) {
    const QString c = character.toString().toLower();
    const QString n = next.toString().toLower();
    if (isBlank(c)) return std::nullopt;
    if (c == QLatin1String("a")) return VisemeWeight{Viseme::open, 1.0};
    if (isOneOf(c, {"e", "i", "y"})) return VisemeWeight{Viseme::wide, 0.6};
    if (isOneOf(c, {"o", "u", "w", "q"})) return VisemeWeight{Viseme::round, 0.75};
    if (isOneOf(c, {"m", "b", "p"})) return VisemeWeight{Viseme::mbp, 0.0};
    if (isOneOf(c, {"f", "v"})) return VisemeWeight{Viseme::fv, 0.3};
    // A t counts only before an h: "th" gives lth at 0.45, while the t of "to" falls through to
    // wide at 0.3.
    if (c == QLatin1String("l") || (c == QLatin1String("t") && n == QLatin1String("h")))
        return VisemeWeight{Viseme::lth, 0.45};
    // Has to come after the specific rules, because it accepts their letters as well.
    if (containsPlainLetterOrDigit(c)) return VisemeWeight{Viseme::wide, 0.3};
    return std::nullopt;
}

}  // namespace zivo::buddy
