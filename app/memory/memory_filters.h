#pragma once

// The two local filters a heard utterance passes before Memory keeps it.

#include <QString>
#include <QStringList>

namespace zivo::memory {

// The words of a text: runs of a-z, 0-9 and the apostrophe in its lower-case
// form, typographic apostrophes made straight.
QStringList memoryWords(const QString& text);

// Fewer than three words, or nothing but fillers ("yeah okay so").
bool isMemoryNoise(const QString& text);

// At least 60 % of the heard words (repeats counted) are words of what the
// buddy said recently: the microphone heard the buddy.
bool isLikelyEcho(const QString& heard, const QString& recent);

}  // namespace zivo::memory
