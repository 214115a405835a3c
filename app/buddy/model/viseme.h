#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace zivo::buddy {

// Mouth positions of speech.
enum class Viseme {
    rest,
    mbp,  // lips pressed
    open,
    wide,
    round,
    fv,   // lower lip under the teeth
    lth,  // tongue up
};

inline constexpr std::array<Viseme, 7> kAllVisemes{Viseme::rest,  Viseme::mbp, Viseme::open, Viseme::wide,
                                                   Viseme::round, Viseme::fv,  Viseme::lth};

QString visemeName(Viseme viseme);
std::optional<Viseme> visemeFromName(const QString& name);
// "Viseme.round"
QString toString(Viseme viseme);

struct VisemeWeight {
    Viseme viseme;
    double weight;  // how far the mouth opens at the key's centre, 0..1

    friend bool operator==(const VisemeWeight&, const VisemeWeight&) = default;
};

// The mouth position of one character of a spoken line given the character
// after it (empty at the end); none for a character that moves no lips (white
// space, punctuation, symbols, letters outside a to z).
std::optional<VisemeWeight> visemeForChar(QStringView character, QStringView next);

}  // namespace zivo::buddy
