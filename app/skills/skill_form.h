#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zivo::skills {

// The limits of a custom skill, the same the backend enforces. Lengths are
// counted in UTF-16 code units.
inline constexpr int kMaxNameLength = 40;
inline constexpr int kMaxPhrases = 5;
inline constexpr int kMaxPhraseLength = 60;
inline constexpr int kMaxSteps = 10;
inline constexpr int kMaxStepLength = 200;

// The phrases typed with commas or line breaks between them, without the
// quotation marks people type around them; empty pieces dropped.
QStringList splitPhrases(const QString& text);
// One step per non-blank line, trimmed.
QStringList splitSteps(const QString& text);
// The first problem of a skill as the user's sentence, or none.
std::optional<QString> skillFormError(const QString& name, const QStringList& phrases, const QStringList& steps);

}  // namespace zivo::skills
